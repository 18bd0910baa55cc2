/*
 * Lays out one line of text as textured quads cut from a glyph strip, then draws it. draw_text
 * places every quad before emitting one, because centring needs the right edge of the last. One
 * boundary table gives both the pixel widths and, scaled to 0 to 1, the texture coordinates.
 * Colour and blending stay as the caller set them.
 */
#include "render/glyph_text.h"

#include "game/constants.h"

namespace nedor {

namespace {

// Glyph k spans entries k to k + 1, digits first, then a to z from 10: '1' is 64 - 44 = 20 wide.
constexpr std::array<float, GLYPH_COUNT + 1> kBoundaries = {
    0,   44,  64,  97,  133, 170, 209, 249, 288, 322, 359, 401,  443,  479,  520,  557,  585,  624, 666,
    679, 692, 724, 737, 792, 834, 875, 916, 956, 983, 1007, 1035, 1075, 1112, 1162, 1197, 1239, 1276};

glyph_tables build_tables() {
    glyph_tables t;
    t.glyph_pixel_x = kBoundaries;
    t.glyph_tex_u = kBoundaries;
    for (int k = 1; k <= GLYPH_COUNT; ++k) t.glyph_tex_u[k] = t.glyph_tex_u[k] / 1276;
    return t;
}

struct placed_quad {
    float left, right, u0, u1;
};

// Longest text the game lays out is a score or "game over"; longer texts are cut here.
constexpr int kMaxQuads = 64;

}  // namespace

const glyph_tables& glyphs() {
    static const glyph_tables tables = build_tables();
    return tables;
}

void draw_text(draw_api& gl, std::string_view text, float x, float y, float scale, int centred) {
    const glyph_tables& g = glyphs();
    gl.bind_glyph_texture(true);

    placed_quad quads[kMaxQuads];
    int placed = 0;
    float w = 8 * scale;
    const float top = y;
    const float bottom = y + 53 * scale;
    float pen = x;
    for (const char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        int k = -1;
        if (code >= '0' && code <= '9') k = code - '0';
        if (code >= 'a' && code <= 'z') k = code - 'a' + 10;
        if (code != ' ' && placed < kMaxQuads) {
            if (k >= 0) {
                w = g.glyph_pixel_x[k + 1] - g.glyph_pixel_x[k];
                quads[placed++] = {pen, pen + w * scale, g.glyph_tex_u[k], g.glyph_tex_u[k + 1]};
            } else {
                quads[placed++] = {pen, pen + w * scale, 0, 0};
            }
        }
        // A space places no quad but still advances, by the width of the glyph before it.
        pen = pen + w * scale + 1;
    }

    float offset = 0;
    // The offset is added to x, so only text starting at 0 ends up centred: "10" at scale 1 spans
    // 0 to 65 and moves by 300 - 32.5 = 267.5.
    if (centred == 1 && placed > 0)
        offset = SCREEN_WIDTH * 0.5f - (quads[placed - 1].right - quads[0].left) * 0.5f;

    for (int i = 0; i < placed; ++i) {
        const placed_quad& q = quads[i];
        gl.begin_quads();
        gl.tex_coord(q.u0, 0);
        gl.vertex(q.left + offset, top);
        gl.tex_coord(q.u0, 1);
        gl.vertex(q.left + offset, bottom);
        gl.tex_coord(q.u1, 1);
        gl.vertex(q.right + offset, bottom);
        gl.tex_coord(q.u1, 0);
        gl.vertex(q.right + offset, top);
        gl.end_quads();
    }
    gl.bind_glyph_texture(false);
}

}  // namespace nedor
