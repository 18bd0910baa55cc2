// A light drawn as its shape looks as the light drawn whole: each light of the table
// (tests/scenes/light_cases.h: turned, stretched, mirrored, faint, a streak, a bar) is
// drawn over a background the plain way (its quad, one OpenGL call a call) and by the
// presenter, cut to its shape, in contexts of their own, and read back. Outside the shape
// not a pixel may differ: a pixel the light could change and the shape left out shows
// there. Inside it the shape's triangles interpolate the quad's own affine map, rounded
// otherwise than the quad's two triangles: a pixel now and then differs by one step of
// one channel, and no more.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gl_context.h"

#include <GLFW/glfw3.h>

#include "draw/draw_batches.h"
#include "draw/light_quads.h"
#include "draw/light_shapes.h"
#include "draw/recording_backend.h"
#include "fragment_count.h"
#include "light_cases.h"
#include "desktop/opengl/gl_backend.h"
#include "desktop/opengl/gl_presenter.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

constexpr float kMostRoundedShare = 0.01f;  // of the shape's pixels that may differ by a step

class light_shape_gl : public gl_context_test, public testing::WithParamInterface<cases::shape_case> {};

// The background, then the case's light in its state.
std::vector<draw_call> calls_of(const cases::shape_case& c) {
    recording_backend rec;
    rec.set_blend(blend_mode::off);
    rec.use_light_program(false);
    draw_gradient_quad(rec, {0.2f, 0.3f, 0.5f}, {0.4f, 0.7f, 0.9f}, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 1, 0);
    rec.use_light_program(c.state.light_program);
    rec.set_falloff(c.state.falloff);
    rec.set_blend(c.state.blend);
    rec.begin_quads();
    for (const batch_vertex& v : c.q) {
        rec.color(v.r, v.g, v.b, v.a);
        rec.tex_coord(v.s, v.t);
        rec.vertex(v.x, v.y);
    }
    rec.end_quads();
    return rec.calls();
}

TEST_P(light_shape_gl, differs_from_the_quad_drawn_whole_only_by_rounding_inside_the_shape) {
    const cases::shape_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    ASSERT_NO_FATAL_FAILURE(open_second_context("nedor shapes"));
    const std::vector<draw_call> calls = calls_of(c);

    glfwMakeContextCurrent(window_);
    gl_backend plain(res_);
    replay(calls, plain);
    const std::vector<unsigned char> whole = read_back_pixels();

    glfwMakeContextCurrent(second_window_);
    batching_backend batcher;
    draw_batches batches;
    batcher.begin_frame(batches);
    replay(calls, batcher);
    frame_draws planned;
    shape_frame(batches, planned.shapes, kLightSides, 0);  // cut whatever the triangles cost
    plan_draws(falloff_from::uniform, planned);
    gl_presenter presenter(second_res_);
    presenter.draw(planned);
    const shaped_frame& shaped = planned.shapes;
    const std::vector<unsigned char> cut = read_back_pixels();

    // The light's triangles: the last run's.
    ASSERT_FALSE(shaped.runs.empty());
    const batch_run& light = shaped.runs.back();
    auto in_shape = [&](int x, int y) {
        for (std::uint32_t i = light.first; i < light.first + light.count; i += 3)
            if (fragments::covers(shaped.vertices[shaped.indices[i]], shaped.vertices[shaped.indices[i + 1]],
                                  shaped.vertices[shaped.indices[i + 2]], x, y))
                return true;
        return false;
    };
    std::int64_t shape_pixels = 0;
    for (std::uint32_t i = light.first; i < light.first + light.count; i += 3)
        shape_pixels += fragments::covered(shaped.vertices[shaped.indices[i]], shaped.vertices[shaped.indices[i + 1]],
                                           shaped.vertices[shaped.indices[i + 2]]);

    const batch_vertex* q = &batches.vertices[batches.runs.back().first];
    ASSERT_LT(shape_pixels, fragments::covered(q[0], q[1], q[3]) + fragments::covered(q[1], q[2], q[3]))
        << "the light was not cut";

    long differ = 0, outside = 0;
    int largest = 0;
    for (std::size_t i = 0; i < whole.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(whole[i + k] - cut[i + k]));
        if (d == 0) continue;
        ++differ;
        largest = std::max(largest, d);
        const int x = static_cast<int>(i / 4 % SCREEN_WIDTH);
        const int y = SCREEN_HEIGHT - 1 - static_cast<int>(i / 4 / SCREEN_WIDTH);  // rows come bottom-up
        if (!in_shape(x, y)) ++outside;
    }
    std::printf("%-50s %7lld pixels in the shape, %4ld differ (%ld outside it), by at most %d\n", c.name,
                static_cast<long long>(shape_pixels), differ, outside, largest);
    EXPECT_EQ(outside, 0) << "pixels the light changes lie outside its shape";
    EXPECT_LE(largest, 1);
    EXPECT_LE(static_cast<double>(differ), kMostRoundedShare * static_cast<double>(shape_pixels));
}

INSTANTIATE_TEST_SUITE_P(lights, light_shape_gl, testing::ValuesIn(cases::shape_cases()),
                         [](const auto& info) { return cases::test_name(info.param); });

}  // namespace
}  // namespace nedor::test
