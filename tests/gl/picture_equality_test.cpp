// The picture does not change: every scene the player sees, drawn frame by frame the
// plain way (each call of the game one OpenGL call, every light a full quad), and batched
// the way the presenter draws (draw/frame_draws.h), with every quad whole as the desktop
// game draws it and with each light cut to its shape where that pays, read back and
// compared pixel by pixel with the plain way. Each way has a context of its own, so none
// sees another's leftovers. The figures are printed for every scene.
//
// The presenter draws triangles from an index buffer where the plain way draws quads, and
// Mesa's software renderer rounds a rare pixel of a triangle's interpolation otherwise (by
// one step of one channel); a light cut to its shape is drawn in other triangles still,
// which interpolate the quad's own affine map rounded otherwise: a pixel in a few thousand
// of a cut light's gradient differs by one step. The test allows a few dozen such pixels
// a frame and nothing more; a light drawn short of its rim differs in hundreds of pixels,
// a light missing or out of place in thousands.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl_context.h"
#include "values/constants.h"

#include <GLFW/glfw3.h>

#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "desktop/opengl/gl_backend.h"
#include "desktop/opengl/gl_presenter.h"
#include "scenes.h"

namespace nedor::test {
namespace {

constexpr int kFrameStep = 3;          // every third frame of a scene is compared
constexpr long kMostPixelsOff = 160;   // in any one frame, either way
constexpr int kLargestDifference = 1;  // steps of an 8-bit channel

using picture_equality = gl_context_test;

// A way of drawing the batches in a context of its own, and its figures.
struct batched_way {
    const char* name;
    GLFWwindow* window = nullptr;
    gl_resources resources;
    long most_off;
    long frames = 0, identical = 0, pixels_off = 0, worst_frame = 0;
    int largest = 0;
    long frames_in_all = 0, identical_in_all = 0;

    void compare(const std::vector<unsigned char>& expected, const std::vector<unsigned char>& got) {
        long off = 0;
        for (std::size_t i = 0; i < expected.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(expected[i + c] - got[i + c]));
            if (d > 0) ++off;
            largest = std::max(largest, d);
        }
        pixels_off += off;
        worst_frame = std::max(worst_frame, off);
        if (off == 0) ++identical;
        ++frames;
    }
    void end_scene(const std::string& scene) {
        std::printf(
            "%-6s %-7s %3ld frames compared, %3ld identical; %5ld pixels differ in all (at most %ld in a "
            "frame), largest difference %d/255\n",
            scene.c_str(), name, frames, identical, pixels_off, worst_frame, largest);
        EXPECT_LE(largest, kLargestDifference) << scene << ", " << name;
        EXPECT_LE(worst_frame, most_off) << scene << ", " << name;
        frames_in_all += frames;
        identical_in_all += identical;
        frames = identical = pixels_off = worst_frame = 0;
        largest = 0;
    }
};

TEST_F(picture_equality, every_scene_looks_the_same_drawn_plain_and_batched) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    ASSERT_NO_FATAL_FAILURE(open_second_context("nedor batched"));
    // A third context for the quads drawn whole.
    GLFWwindow* third = open_hidden_gl_window("nedor batched whole");
    ASSERT_NE(third, nullptr);
    gl_resources third_res;
    std::string error;
    ASSERT_TRUE(setup_graphics(third_res, error)) << error;

    batched_way whole{"whole", third, third_res, kMostPixelsOff};
    batched_way cut{"cut", second_window_, second_res_, kMostPixelsOff};
    const std::vector<scenes::scene> all = scenes::record_scenes();
    gl_backend plain(res_);
    gl_presenter quads(whole.resources, 0);
    gl_presenter shapes(cut.resources, kLightSides);
    batching_backend batcher;
    draw_batches batches;
    for (const scenes::scene& s : all) {
        for (std::size_t f = 0; f < s.frames.size(); f += kFrameStep) {
            glfwMakeContextCurrent(window_);
            replay(s.frames[f], plain);
            const std::vector<unsigned char> expected = read_back_pixels();

            batcher.begin_frame(batches);
            replay(s.frames[f], batcher);
            glfwMakeContextCurrent(whole.window);
            quads.draw(batches);
            whole.compare(expected, read_back_pixels());
            glfwMakeContextCurrent(cut.window);
            shapes.draw(batches);
            cut.compare(expected, read_back_pixels());
        }
        whole.end_scene(s.name);
        cut.end_scene(s.name);
    }
    for (const batched_way* w : {&whole, &cut})
        std::printf("all    %-7s %3ld frames compared, %3ld identical\n", w->name, w->frames_in_all,
                    w->identical_in_all);
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(third);
}

}  // namespace
}  // namespace nedor::test
