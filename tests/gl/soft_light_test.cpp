// The soft-light shader as compiled by the driver: a light quad drawn through the OpenGL
// backend is read back and each pixel compared with the shader's formula, blended over a
// known background. The quad is 400 px square and centred on a pixel centre, so the
// light's radius r at a pixel is exact.
#include <cmath>
#include <cstdio>
#include <string>

#include "draw/light_quads.h"
#include "draw/light_shapes.h"
#include "gl_context.h"
#include "desktop/opengl/gl_backend.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

constexpr float kQuadX = 100.5f, kQuadY = 200.5f, kQuadSize = 400;
constexpr int kCentreX = 300, kCentreY = 400;  // the pixel whose centre is the quad's centre
constexpr color kLight{1.0f, 0.6f, 0.2f};
constexpr float kLightAlpha = 0.8f;
constexpr color kBackground{0.2f, 0.2f, 0.2f};
constexpr float kTolerance = 2.5f / 255;

// The light's strength at radius r, as the lights' shapes compute the shader's arithmetic
// (draw/light_shapes.h), or a negative value for a fragment the shader leaves fully
// transparent (which the alpha test drops): the real shader is held to that one formula.
float shader_strength(float r, float falloff) {
    if (1 - r <= 0) return -1;
    return nedor::light_strength(r, falloff);
}

float radius_at(int px, int py) {
    const float dx = (px + 0.5f) - (kQuadX + kQuadSize / 2);
    const float dy = (py + 0.5f) - (kQuadY + kQuadSize / 2);
    return std::sqrt(dx * dx + dy * dy) / (kQuadSize / 2);
}

// The colour the frame buffer should hold after blending the light over the background.
rgb expected_pixel(float strength, blend_mode mode) {
    if (strength < 0) return {kBackground.r, kBackground.g, kBackground.b};
    const float a = kLightAlpha * strength;
    auto mix = [&](float src, float dst) {
        switch (mode) {
            case blend_mode::off: return src;
            case blend_mode::normal: return src * a + dst * (1 - a);
            case blend_mode::additive: return std::fmin(1.0f, src * a + dst);
        }
        return src;
    };
    return {mix(kLight.r, kBackground.r), mix(kLight.g, kBackground.g), mix(kLight.b, kBackground.b)};
}

class soft_light : public gl_context_test {
protected:
    void SetUp() override {
        gl_context_test::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    }

    // The background with no programme and no blending, then one light quad.
    screen_grab draw_light(float falloff, blend_mode mode) {
        gl_backend gl(res_);
        gl.use_light_program(false);
        gl.set_blend(blend_mode::off);
        draw_gradient_quad(gl, kBackground, kBackground, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 1, 0);
        gl.use_light_program(true);
        gl.set_falloff(falloff);
        gl.set_blend(mode);
        draw_gradient_quad(gl, kLight, kLight, kQuadX, kQuadY, kQuadSize, kQuadSize, kLightAlpha, kLightAlpha, 0);
        return grab();
    }
};

void expect_pixel(const screen_grab& screen, int x, int y, rgb want, const std::string& where) {
    const rgb got = screen.at(x, y);
    EXPECT_NEAR(got.r, want.r, kTolerance) << where << " red";
    EXPECT_NEAR(got.g, want.g, kTolerance) << where << " green";
    EXPECT_NEAR(got.b, want.b, kTolerance) << where << " blue";
}

const char* mode_name(blend_mode mode) {
    switch (mode) {
        case blend_mode::off: return "blending off";
        case blend_mode::normal: return "normal blending";
        case blend_mode::additive: return "additive blending";
    }
    return "?";
}

struct light_case {
    const char* what;
    float falloff;
    int dx, dy;  // pixel offset from the quad's centre pixel
    blend_mode mode;
    float stated;  // the strength the rule states for this point; -1 discarded; NAN: formula only
};

const light_case kLightCases[] = {
    {"centre is full strength", 0.5f, 0, 0, blend_mode::normal, 1},
    {"falloff 0.5, r 0.5 is still full", 0.5f, 100, 0, blend_mode::additive, 1},
    {"falloff 0.5, r 0.75 is half", 0.5f, 150, 0, blend_mode::normal, 0.5f},
    {"falloff 0.5, r 0.75 off the axes is half", 0.5f, -90, 120, blend_mode::additive, 0.5f},
    {"falloff 0, r 0.5 is half", 0.0f, 0, -100, blend_mode::normal, 0.5f},
    {"negative falloff is the plain cone", -0.3f, -100, 0, blend_mode::additive, 0.5f},
    {"falloff 0.1, r 0.95 is half", 0.1f, 0, 190, blend_mode::normal, 0.5f},
    {"falloff 0.95 fades from near the centre", 0.95f, 40, 0, blend_mode::normal, NAN},
    {"falloff 0.7 at r 0.4", 0.7f, 0, 80, blend_mode::additive, NAN},
    {"falloff 0 near the rim is faint", 0.0f, 180, 0, blend_mode::normal, NAN},
    {"corner is discarded", 0.5f, -199, -199, blend_mode::off, -1},
    {"just beyond r 1 is discarded", 0.5f, 150, 140, blend_mode::off, -1},
    {"a faint rim pixel passes the alpha test and draws in full with blending off", 0.5f, 180, 0, blend_mode::off, NAN},
};

TEST_F(soft_light, matches_the_formula_at_chosen_points) {
    for (const light_case& c : kLightCases) {
        const int px = kCentreX + c.dx, py = kCentreY + c.dy;
        const float strength = shader_strength(radius_at(px, py), c.falloff);
        if (!std::isnan(c.stated)) {
            ASSERT_NEAR(strength, c.stated, 0.01f) << "reference formula, " << c.what;
        }

        const screen_grab screen = draw_light(c.falloff, c.mode);
        char where[160];
        std::snprintf(where, sizeof where, "%s (falloff %.2f, pixel %d,%d, r %.3f, %s)", c.what, c.falloff, px, py,
                      radius_at(px, py), mode_name(c.mode));
        expect_pixel(screen, px, py, expected_pixel(strength, c.mode), where);
    }
}

// Every pixel along the light's horizontal and vertical diameters, for soft and hard
// edges, against the formula.
TEST_F(soft_light, follows_the_formula_across_the_whole_light) {
    for (const float falloff : {0.0f, 0.1f, 0.5f, 0.95f}) {
        const screen_grab screen = draw_light(falloff, blend_mode::normal);
        for (int d = -210; d <= 210; ++d) {
            for (const auto& [px, py] : {std::pair{kCentreX + d, kCentreY}, std::pair{kCentreX, kCentreY + d}}) {
                // Pixels on the quad's own edges are half covered; leave them out.
                if (std::abs(d) == 200) continue;
                const bool inside = std::abs(d) < 200;
                const float strength = inside ? shader_strength(radius_at(px, py), falloff) : -1;
                char where[96];
                std::snprintf(where, sizeof where, "falloff %.2f at pixel %d,%d", falloff, px, py);
                expect_pixel(screen, px, py, expected_pixel(strength, blend_mode::normal), where);
                if (HasFailure()) return;  // one bad pixel tells the story
            }
        }
    }
}

// The light is round: pixels at the same radius in different directions match.
TEST_F(soft_light, is_round) {
    const screen_grab screen = draw_light(0.8f, blend_mode::additive);
    // Eight directions, each exactly 100 px (r 0.5) from the centre.
    const int offsets[][2] = {{100, 0}, {-100, 0}, {0, 100}, {0, -100}, {60, 80}, {-80, 60}, {-60, -80}, {80, -60}};
    const rgb first = screen.at(kCentreX + offsets[0][0], kCentreY + offsets[0][1]);
    EXPECT_LT(first.r, 0.9f) << "falloff 0.8 at r 0.5 must be dimmer than full";
    EXPECT_GT(first.r, kBackground.r + 0.1f) << "falloff 0.8 at r 0.5 must be lit";
    for (const auto& o : offsets) {
        char where[64];
        std::snprintf(where, sizeof where, "offset %d,%d", o[0], o[1]);
        expect_pixel(screen, kCentreX + o[0], kCentreY + o[1], first, where);
    }
}

}  // namespace
}  // namespace nedor::test
