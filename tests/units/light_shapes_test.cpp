// A light drawn as its shape: the cut quad covers every pixel where the quad could change
// the pixel, stays inside the quad, covers few others, and gives each pixel the input the
// quad gave it; what cannot be cut is sent as it is. Checked on a table of quads the game
// draws and some it could (rotated, stretched, mirrored, faint, off the screen), and on
// frames of every scene of the scripted game. Pixels are counted in software
// (tests/scenes/fragment_count.h), as the rasteriser takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "draw/light_shapes.h"
#include "draw/recording_backend.h"
#include "fragment_count.h"
#include "light_cases.h"
#include "pins.h"
#include "scenes.h"

namespace nedor {
namespace {

using namespace cases;

void as_array(const quad& q, batch_vertex (&out)[4]) { std::copy(q.begin(), q.end(), out); }

// The quad with its corners in the other order, from the same first corner.
quad wound_back(const quad& q) { return {q[0], q[3], q[2], q[1]}; }

struct cut {
    std::vector<batch_vertex> corners;
};

cut shape_of(const quad& q, const batch_state& state, int sides = kLightSides) {
    batch_vertex in[4];
    as_array(q, in);
    batch_vertex out[kMostShapeCorners];
    const int n = shape_quad(in, state, sides, 0, out);
    return {std::vector<batch_vertex>(out, out + n)};
}

// Each triangle of a cut shape's fan calls `pixel(x, y, a, b, c)` for each pixel it covers.
template <class Pixel> void each_shape_pixel(const cut& shape, Pixel pixel) {
    const std::vector<batch_vertex>& v = shape.corners;
    for (std::size_t k = 1; k + 1 < v.size(); ++k)
        fragments::each_covered_pixel(v[0], v[k], v[k + 1], [&](int x, int y) { pixel(x, y, v[0], v[k], v[k + 1]); });
}

class LightShape : public testing::TestWithParam<shape_case> {};

TEST_P(LightShape, CoversEveryPixelTheQuadCanChangeAndStaysInsideIt) {
    const shape_case& c = GetParam();
    batch_vertex q[4];
    as_array(c.q, q);
    const cut shape = shape_of(c.q, c.state);
    ASSERT_GE(shape.corners.size(), 3u);

    std::int64_t floor = 0, floor_covered = 0, drawn = 0, outside_quad = 0;
    fragments::each_changing_pixel(q, c.state, [&](int, int) { ++floor; });
    each_shape_pixel(shape, [&](int x, int y, auto&&...) {
        ++drawn;
        if (!fragments::covers(q[0], q[1], q[3], x, y) && !fragments::covers(q[1], q[2], q[3], x, y)) ++outside_quad;
        if (fragments::can_change(q, c.state, x, y)) ++floor_covered;
    });
    ASSERT_GT(floor, 0);
    EXPECT_EQ(floor_covered, floor) << "the shape misses pixels the light can change";
    EXPECT_EQ(outside_quad, 0) << "the shape covers pixels the quad does not";
    if (c.most_over_floor > 0) {
        EXPECT_LE(static_cast<double>(drawn), c.most_over_floor * static_cast<double>(floor));
    }
    const std::int64_t whole = fragments::covered(q[0], q[1], q[3]) + fragments::covered(q[1], q[2], q[3]);
    EXPECT_LT(drawn, whole) << "nothing was cut";
}

TEST_P(LightShape, EachPixelGetsTheInputTheQuadGaveIt) {
    const shape_case& c = GetParam();
    batch_vertex q[4];
    as_array(c.q, q);
    const cut shape = shape_of(c.q, c.state);
    int checked = 0;
    each_shape_pixel(shape, [&](int x, int y, const batch_vertex& a, const batch_vertex& b, const batch_vertex& d) {
        if ((x + 7 * y) % 13 != 0) return;  // a sample of the pixels
        const batch_vertex got = fragments::interpolated(a, b, d, x, y);
        const bool first = fragments::covers(q[0], q[1], q[3], x, y);
        const batch_vertex want =
            first ? fragments::interpolated(q[0], q[1], q[3], x, y) : fragments::interpolated(q[1], q[2], q[3], x, y);
        ASSERT_NEAR(got.s, want.s, 2e-5f) << x << ", " << y;
        ASSERT_NEAR(got.t, want.t, 2e-5f) << x << ", " << y;
        ASSERT_NEAR(got.a, want.a, 2e-5f) << x << ", " << y;
        ASSERT_NEAR(got.r, want.r, 2e-5f) << x << ", " << y;
        ASSERT_NEAR(got.g, want.g, 2e-5f) << x << ", " << y;
        ASSERT_NEAR(got.b, want.b, 2e-5f) << x << ", " << y;
        ++checked;
    });
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Quads, LightShape, testing::ValuesIn(shape_cases()),
                         [](const auto& info) { return cases::test_name(info.param); });

TEST(LightShape, WhatCannotBeCutIsSentAsItIs) {
    struct as_is_case {
        const char* name;
        quad q;
        batch_state state;
        int sides;
    };
    quad skewed = round_light(300, 400, 100, 100, 1);
    skewed[2].x += 7;  // no parallelogram: one affine map is not the whole quad's
    quad uneven_colour = round_light(300, 400, 100, 100, 1);
    uneven_colour[2].r = 0;
    batch_state plain;
    plain.light_program = false;
    plain.blend = blend_mode::additive;
    batch_state text = plain;
    text.glyph_texture = true;
    const as_is_case table[] = {
        {"no parallelogram", skewed, light_state(0.4f), kLightSides},
        {"a colour that is not affine", uneven_colour, light_state(0.4f), kLightSides},
        {"without the light programme", make_quad(300, 400, 600, 800, 0, 0, 0, 1, 1, 0.3f, 0), plain, kLightSides},
        {"text", round_light(300, 400, 40, 40, 1), text, kLightSides},
        {"no sides asked for", round_light(300, 400, 100, 100, 1), light_state(0.4f), 0},
        {"the middle of a light, all of it lit", make_quad(300, 400, 40, 40, 0, 0.3f, 0.3f, 0.7f, 0.7f, 1, 1),
         light_state(0.1f), kLightSides},
    };
    for (const as_is_case& c : table) {
        SCOPED_TRACE(c.name);
        const cut shape = shape_of(c.q, c.state, c.sides);
        ASSERT_EQ(shape.corners.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(shape.corners[i] == c.q[i]) << "corner " << i;
    }
}

TEST(LightShape, ALightThatCanChangeNoPixelSendsNothing) {
    const shape_case table[] = {
        {"fainter than half a step", round_light(300, 400, 100, 100, 0.4f / 255), light_state(0.4f), 0},
        {"a falloff so wide the light never reaches the step", round_light(300, 400, 100, 100, 1), light_state(100.0f),
         0},
    };
    for (const shape_case& c : table) {
        SCOPED_TRACE(c.name);
        batch_vertex q[4];
        as_array(c.q, q);
        std::int64_t floor = 0;
        fragments::each_changing_pixel(q, c.state, [&](int, int) { ++floor; });
        EXPECT_EQ(floor, 0);
        EXPECT_TRUE(shape_of(c.q, c.state).corners.empty());
    }
}

// A cut adds triangles, and a triangle costs the renderer fragments' worth of work: a
// light is cut only where it saves more fragments than its added triangles cost.
TEST(LightShape, ALightIsCutOnlyWhereItSavesMoreThanItsTrianglesCost) {
    struct cost_case {
        const char* name;
        quad q;
        float fragments_a_triangle;
        bool cut;
    };
    const cost_case table[] = {
        {"a tile's body at the game's figure", round_light(300, 400, 57, 57, 1), kFragmentsATriangle, false},
        {"a tile's body when triangles are free", round_light(300, 400, 57, 57, 1), 0, true},
        {"a large light at the game's figure", round_light(300, 400, 300, 300, 1), kFragmentsATriangle, true},
        {"a large light when triangles cost more than it saves", round_light(300, 400, 300, 300, 1), 1e6f, false},
        // Its corners the other way round: the same pixels saved.
        {"a large light wound the other way", wound_back(round_light(300, 400, 300, 300, 1)), kFragmentsATriangle,
         true},
        {"a large light mirrored in its texture", make_quad(300, 400, 300, 300, 0, 1, 0, 0, 1, 1, 1),
         kFragmentsATriangle, true},
    };
    for (const cost_case& c : table) {
        SCOPED_TRACE(c.name);
        batch_vertex in[4];
        as_array(c.q, in);
        batch_vertex out[kMostShapeCorners];
        const int n = shape_quad(in, light_state(0.4321f), kLightSides, c.fragments_a_triangle, out);
        const bool whole = n == 4 && std::equal(in, in + 4, out);
        EXPECT_EQ(!whole, c.cut);
        if (!whole) {
            // What it saves, in pixels, against what its triangles cost.
            std::int64_t before = fragments::covered(in[0], in[1], in[3]) + fragments::covered(in[1], in[2], in[3]);
            std::int64_t after = 0;
            for (int k = 1; k + 1 < n; ++k) after += fragments::covered(out[0], out[k], out[k + 1]);
            EXPECT_GT(static_cast<double>(before - after), c.fragments_a_triangle * (n - 4));
        }
    }
}

TEST(LightReach, TheLightIsAtTheFaintestAlphaAtItsReach) {
    struct reach_case {
        float falloff, peak;
    };
    const reach_case table[] = {{0.1f, 1}, {0.4321f, 1}, {0.7f, 0.1f}, {0.95f, 0.333f},
                                {0, 1},    {1.5f, 1},    {0.8f, 0.02f}};
    for (const reach_case& c : table) {
        SCOPED_TRACE(testing::Message() << "falloff " << c.falloff << ", peak " << c.peak);
        const double reach = light_reach(c.falloff, c.peak, kFaintestAlpha);
        ASSERT_GT(reach, 0);
        ASSERT_LT(reach, 1);
        EXPECT_GE(c.peak * light_strength(static_cast<float>(reach - 1e-4), c.falloff), kFaintestAlpha);
        EXPECT_LT(c.peak * light_strength(static_cast<float>(reach + 1e-4), c.falloff), kFaintestAlpha);
    }
    EXPECT_EQ(light_reach(0.4f, 1, 0), 1) << "without blending the whole circle";
    EXPECT_EQ(light_reach(0.4f, kFaintestAlpha / 2, kFaintestAlpha), 0) << "too faint anywhere";
}

// The frames of every scene: the shapes keep the runs' order and states, and each quad's
// shape covers every pixel it can change, within the quad (a few frames a scene: each
// pixel of a frame is looked at).
TEST(ShapingTheGame, EveryPixelAQuadOfAnySceneCanChangeIsDrawn) {
    batching_backend batcher;
    draw_batches batches;
    shaped_frame shaped;
    for (const scenes::scene& s : scenes::record_scenes()) {
        std::int64_t quads = 0, cut_quads = 0, floor = 0;
        for (std::size_t f = 0; f < s.frames.size(); f += std::max<std::size_t>(1, s.frames.size() / 3)) {
            batcher.begin_frame(batches);
            replay(s.frames[f], batcher);
            shape_frame(batches, shaped);
            std::vector<batch_state> kept;
            for (const batch_run& r : shaped.runs) kept.push_back(r.state);
            std::size_t next = 0;
            for (const batch_run& r : batches.runs)
                if (next < kept.size() && kept[next] == r.state) ++next;
            EXPECT_EQ(next, kept.size()) << s.name << " frame " << f << ": runs out of order";

            for (const batch_run& r : batches.runs)
                for (std::uint32_t v = r.first; v < r.first + r.count; v += 4) {
                    batch_vertex q[4];
                    std::copy(batches.vertices.begin() + v, batches.vertices.begin() + v + 4, q);
                    batch_vertex corners[kMostShapeCorners];
                    const int n = shape_quad(q, r.state, kLightSides, 0, corners);
                    ++quads;
                    if (n != 4 || !(corners[0] == q[0] && corners[2] == q[2])) ++cut_quads;
                    std::int64_t changing = 0, covered = 0;
                    fragments::each_changing_pixel(q, r.state, [&](int, int) { ++changing; });
                    const cut shape{std::vector<batch_vertex>(corners, corners + n)};
                    each_shape_pixel(shape, [&](int x, int y, auto&&...) {
                        if (fragments::can_change(q, r.state, x, y)) ++covered;
                    });
                    EXPECT_EQ(covered, changing) << s.name << " frame " << f << ", quad at vertex " << v;
                    floor += changing;
                }
        }
        std::printf("%-6s %6lld quads, %6lld of them cut; %lld pixels they can change, all drawn\n", s.name.c_str(),
                    static_cast<long long>(quads), static_cast<long long>(cut_quads), static_cast<long long>(floor));
        EXPECT_GT(cut_quads, 0) << s.name;
    }
}

// Which lights the game's figure cuts, scene by scene: the quads cut over every frame of
// each scene of the scripted game, as the browser's presenter sends them. A change in how
// the cut weighs what it saves shows here first.
TEST(ShapingTheGame, EachSceneCutsTheLightsItDid) {
    batching_backend batcher;
    draw_batches batches;
    shaped_frame shaped;
    for (const scenes::scene& s : scenes::record_scenes()) {
        std::uint32_t cut_quads = 0;
        for (const scenes::frame_calls& calls : s.frames) {
            batcher.begin_frame(batches);
            replay(calls, batcher);
            shape_frame(batches, shaped);
            cut_quads += shaped.quads_cut;
        }
        std::printf("%-6s %6u quads cut\n", s.name.c_str(), cut_quads);
        // (tests/pins/pins.txt)
        EXPECT_EQ(pins::text(cut_quads), pins::pinned("light_cuts." + s.name, pins::text(cut_quads))) << s.name;
    }
}

}  // namespace
}  // namespace nedor
