// The presenter's vertex buffer draws the picture its client arrays drew: every third
// frame of every scene, drawn both ways in contexts of their own and read back, must be
// the same to the last bit (the same quads in the same draws; only where the driver reads
// the vertices from differs).
#include <cstdio>
#include <string>
#include <vector>

#include "gl_context.h"

#include <GLFW/glfw3.h>

#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "opengl/gl_presenter.h"
#include "scenes.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

using vertex_buffer_picture = gl_context_test;

TEST_F(vertex_buffer_picture, every_scene_is_the_same_from_the_buffer_and_from_client_arrays) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    ASSERT_NO_FATAL_FAILURE(open_second_context("nedor client arrays"));

    gl_presenter from_buffer(res_, vertex_source::buffer_object);
    gl_presenter from_arrays(second_res_, vertex_source::client_arrays);
    batching_backend batcher;
    draw_batches batches;
    long frames = 0, differing = 0;
    for (const scenes::scene& s : scenes::record_scenes()) {
        for (std::size_t f = 0; f < s.frames.size(); f += 3) {
            batcher.begin_frame(batches);
            replay(s.frames[f], batcher);
            glfwMakeContextCurrent(window_);
            from_buffer.draw(batches);
            const std::vector<unsigned char> got = read_back_pixels();
            glfwMakeContextCurrent(second_window_);
            from_arrays.draw(batches);
            const std::vector<unsigned char> expected = read_back_pixels();
            ++frames;
            if (got != expected) {
                ++differing;
                ADD_FAILURE() << s.name << " frame " << f << " differs";
            }
        }
    }
    std::printf("%ld frames compared, %ld differ\n", frames, differing);
    EXPECT_GT(frames, 300);
}

}  // namespace
}  // namespace nedor::test
