#include "draw/glyph_text.h"

#include "values/constants.h"

namespace nedor {

namespace {

constexpr std::array<float, GLYPH_COUNT + 1> kBoundaries = {
    0,   44,  64,  97,  133, 170, 209, 249, 288, 322, 359,  401,  443,  479,  520,  557,  585,  624, 666,
    679, 692, 724, 737, 792, 834, 875, 916, 956, 983, 1007, 1035, 1075, 1112, 1162, 1197, 1239, 1276};

glyph_tables build_tables() {
    glyph_tables t;
    t.glyph_pixel_x = kBoundaries;
    t.glyph_tex_u = kBoundaries;
    for (int k = 1; k <= GLYPH_COUNT; ++k) t.glyph_tex_u[k] = t.glyph_tex_u[k] / 1276;
    return t;
}

// Lays the text out from pen x, calling place(left, right, u0, u1) for every quad in order.
// A space advances by the width carried from the glyph before; any other character
// outside 0-9 and a-z places a blank quad of that width.
template <class Place> void lay_out(const glyph_tables& g, std::string_view text, float x, float scale, Place place) {
    float w = 8 * scale;
    float pen = x;
    for (const char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        int k = -1;
        if (code >= '0' && code <= '9') k = code - '0';
        if (code >= 'a' && code <= 'z') k = code - 'a' + 10;
        if (k >= 0) {
            w = g.glyph_pixel_x[k + 1] - g.glyph_pixel_x[k];
            place(pen, pen + w * scale, g.glyph_tex_u[k], g.glyph_tex_u[k + 1]);
        } else if (code != ' ') {
            place(pen, pen + w * scale, 0.0f, 0.0f);
        }
        pen = pen + w * scale + 1;
    }
}

}  // namespace

const glyph_tables& glyphs() {
    static const glyph_tables tables = build_tables();
    return tables;
}

void draw_text(draw_api& gl, std::string_view text, float x, float y, float scale, int centred) {
    const glyph_tables& g = glyphs();
    gl.bind_glyph_texture(true);

    // Centring needs the span of the whole text first: a first pass measures it, with no
    // storage, so texts of any length are laid out alike.
    float offset = 0;
    if (centred == 1) {
        bool placed = false;
        float first_left = 0, last_right = 0;
        lay_out(g, text, x, scale, [&](float left, float right, float, float) {
            if (!placed) first_left = left;
            placed = true;
            last_right = right;
        });
        if (placed) offset = SCREEN_WIDTH * 0.5f - (last_right - first_left) * 0.5f;
    }

    const float top = y;
    const float bottom = y + GLYPH_STRIP_HEIGHT * scale;
    lay_out(g, text, x, scale, [&](float left, float right, float u0, float u1) {
        gl.begin_quads();
        gl.tex_coord(u0, 0);
        gl.vertex(left + offset, top);
        gl.tex_coord(u0, 1);
        gl.vertex(left + offset, bottom);
        gl.tex_coord(u1, 1);
        gl.vertex(right + offset, bottom);
        gl.tex_coord(u1, 0);
        gl.vertex(right + offset, top);
        gl.end_quads();
    });
    gl.bind_glyph_texture(false);
}

}  // namespace nedor
