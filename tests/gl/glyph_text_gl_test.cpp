// Text through the real backend: glyphs come out of the glyph texture upright, in the
// current colour, inside the cells the layout gives them, and the texture is unbound
// afterwards.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/embedded_data.h"
#include "draw/glyph_text.h"
#include "draw/light_quads.h"
#include "gl_context.h"
#include "desktop/opengl/gl_backend.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

class glyph_text_on_screen : public gl_context_test {
protected:
    void SetUp() override {
        gl_context_test::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(set_up_graphics());
        const embedded_file* file = find_embedded("drufe.png");
        ASSERT_NE(file, nullptr);
        std::string reason;
        ASSERT_TRUE(decode_png(file->data, file->size, strip_, reason)) << reason;
    }

    // Black window, then the text as the game draws it: no programme, normal blending.
    screen_grab draw(const char* text, float x, float y, float scale, int centred) {
        gl_backend gl(res_);
        gl.use_light_program(false);
        gl.set_blend(blend_mode::off);
        draw_gradient_quad(gl, BLACK, BLACK, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 1, 0);
        gl.set_blend(blend_mode::normal);
        gl.color(kInk.r, kInk.g, kInk.b, 1);
        draw_text(gl, text, x, y, scale, centred);
        return grab();
    }

    float strip_alpha(int x, int y) const {
        return strip_.rgba[(static_cast<std::size_t>(y) * strip_.width + x) * 4 + 3] / 255.0f;
    }

    static constexpr color kInk{1.0f, 0.5f, 0.25f};
    decoded_image strip_;
};

GLint bound_texture() {
    GLint v = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    return v;
}

struct box {
    int left, top, right, bottom;  // pixels, right and bottom excluded
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Pixels lit by the text inside and outside `cell`, over a margin of 30 px around it.
struct lit_count {
    int inside = 0, outside = 0;
};
lit_count count_lit(const screen_grab& screen, box cell) {
    lit_count n;
    for (int y = cell.top - 30; y < cell.bottom + 30; ++y)
        for (int x = cell.left - 30; x < cell.right + 30; ++x) {
            if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) continue;
            if (screen.brightness(x, y) <= 1.0f / 255) continue;
            (cell.contains(x, y) ? n.inside : n.outside)++;
        }
    return n;
}

// At scale 1 each glyph is its part of the strip, pixel for pixel, upright and in the ink
// colour: the zero and the seven (which is far from symmetric, so a glyph upside down
// shows) against the strip sampled at the texture coordinates the layout gives.
TEST_F(glyph_text_on_screen, digits_at_scale_one_reproduce_the_strip) {
    const screen_grab screen = draw("07", 100, 100, 1, 0);
    EXPECT_EQ(bound_texture(), 0) << "draw_text must unbind the glyph texture";

    struct placed {
        char glyph;
        int left, width, strip_left;  // screen cell and the glyph's span in the strip
    };
    const placed glyphs_drawn[] = {{'0', 100, 44, 0}, {'7', 145, 39, 249}};
    for (const placed& g : glyphs_drawn) {
        int lit = 0;
        float worst = 0;
        int worst_x = -1, worst_y = -1;
        for (int y = 0; y < 53; ++y)
            for (int x = 0; x < g.width; ++x) {
                // The strip is sampled linearly along x at the glyph's texture coordinate
                // (boundaries divided by 1276, texels 1277 wide); rows match exactly.
                const float u = (g.strip_left + (x + 0.5f)) / 1276.0f;
                const float tx = u * GLYPH_STRIP_WIDTH - 0.5f;
                const int x0 = static_cast<int>(std::floor(tx));
                const float f = tx - x0;
                const float a =
                    (1 - f) * strip_alpha(x0, y) + f * strip_alpha(std::min(x0 + 1, GLYPH_STRIP_WIDTH - 1), y);
                const rgb c = screen.at(g.left + x, 100 + y);
                const float err = std::fmax(std::fabs(c.r - kInk.r * a),
                                            std::fmax(std::fabs(c.g - kInk.g * a), std::fabs(c.b - kInk.b * a)));
                if (err > worst) worst = err, worst_x = x, worst_y = y;
                if (c.r > 0.5f) ++lit;
            }
        EXPECT_GT(lit, 100) << g.glyph << " should light a good part of its cell";
        EXPECT_LT(worst, 0.02f) << "worst pixel of " << g.glyph << " differs from the strip by " << worst
                                << " at cell pixel " << worst_x << "," << worst_y;
    }
    const lit_count n = count_lit(screen, {100, 100, 184, 153});
    EXPECT_EQ(n.outside, 0) << "the text lights pixels outside its cells";
}

struct layout_case {
    const char* what;
    const char* text;
    float x, y, scale;
    int centred;
    box cell;  // where the glyphs must stay, in whole pixels
    int min_lit;
};

const layout_case kLayouts[] = {
    {"one then zero side by side", "10", 0, 0, 1, 0, {0, 0, 65, 53}, 200},
    {"one then zero centred", "10", 0, 300, 1, 1, {267, 300, 333, 353}, 200},
    {"a word at scale 2", "nedor", 40, 500, 2, 0, {40, 500, 40 + 2 * (42 + 37 + 41 + 41 + 27) + 4, 606}, 1000},
    {"a score at scale 0.6", "1500", 200, 700, 0.6f, 0, {200, 700, 292, 732}, 100},
};

TEST_F(glyph_text_on_screen, glyphs_stay_in_their_laid_out_cells) {
    for (const layout_case& c : kLayouts) {
        const screen_grab screen = draw(c.text, c.x, c.y, c.scale, c.centred);
        const lit_count n = count_lit(screen, c.cell);
        EXPECT_GE(n.inside, c.min_lit) << c.what;
        EXPECT_EQ(n.outside, 0) << c.what;
        EXPECT_EQ(bound_texture(), 0) << c.what;
    }
}

}  // namespace
}  // namespace nedor::test
