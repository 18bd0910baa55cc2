// The picture does not change: every scene the player sees, drawn frame by frame the
// plain way (each call of the game one OpenGL call, every light a full quad) and the way
// the game draws (batched runs, quads that colour nothing left out), read back and
// compared pixel by pixel. Each way has a context of its own, so neither sees the
// other's leftovers. The figures are printed for every scene.
//
// Batching changes how Mesa's software renderer groups quads into draws, and it rounds a
// rare pixel of a quad differently depending on its neighbours in the draw (by one step
// of one channel); the test allows that on a handful of pixels and nothing more.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl_context.h"
#include "values/constants.h"

#include <GLFW/glfw3.h>

#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "opengl/gl_backend.h"
#include "opengl/gl_presenter.h"
#include "scenes.h"

namespace nedor::test {
namespace {

constexpr int kFrameStep = 3;          // every third frame of a scene is compared
constexpr long kMostPixelsOff = 24;    // in any one frame
constexpr int kLargestDifference = 1;  // steps of an 8-bit channel

using picture_equality = gl_context_test;

TEST_F(picture_equality, every_scene_looks_the_same_drawn_plain_and_batched) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    ASSERT_NO_FATAL_FAILURE(open_second_context("nedor batched"));

    const std::vector<scenes::scene> all = scenes::record_scenes();
    gl_backend plain(res_);
    gl_presenter presenter(second_res_);
    batching_backend batcher;
    draw_batches batches;
    long frames_in_all = 0, identical_in_all = 0;
    for (const scenes::scene& s : all) {
        long frames = 0, identical = 0, pixels_off = 0, worst_frame = 0;
        int largest = 0;
        for (std::size_t f = 0; f < s.frames.size(); f += kFrameStep) {
            glfwMakeContextCurrent(window_);
            replay(s.frames[f], plain);
            const std::vector<unsigned char> expected = read_back_pixels();

            glfwMakeContextCurrent(second_window_);
            batcher.begin_frame(batches);
            replay(s.frames[f], batcher);
            presenter.draw(batches);
            const std::vector<unsigned char> got = read_back_pixels();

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
        std::printf("%-6s %3ld frames compared, %3ld identical; %4ld pixels differ in all (at most %ld in a frame), "
                    "largest difference %d/255\n",
                    s.name.c_str(), frames, identical, pixels_off, worst_frame, largest);
        EXPECT_LE(largest, kLargestDifference) << s.name;
        EXPECT_LE(worst_frame, kMostPixelsOff) << s.name;
        frames_in_all += frames;
        identical_in_all += identical;
    }
    std::printf("all    %3ld frames compared, %3ld identical\n", frames_in_all, identical_in_all);
}

}  // namespace
}  // namespace nedor::test
