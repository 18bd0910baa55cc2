// The scene drawn into fewer pixels than its place in the window and scaled to it
// (desktop/opengl/scaled_drawing.h), both ways, the blit and the copy: frames of every
// scene drawn at smaller sizes must look as the scene drawn at that size and scaled with
// linear filtering as OpenGL defines it (each window pixel takes the drawing at its own
// centre, between the four nearest pixels, clamped at the edges), computed here from the
// small picture read back; at full size the frame goes straight into the window, pixel for
// pixel as the frame drawn there; bars beside the scene in a window of another shape are
// the background's colour; and the drawing state the presenter keeps is as the frame left
// it. The renderer's linear filter weighs in fixed point, so a scaled pixel may differ
// from the exact mix by a step or two; a picture upside down, shifted by a pixel or
// scaled from its nearest pixel differs by tens of steps at the lights' edges.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_context.h"
#include "scaled_pictures.h"

#include <GLFW/glfw3.h>

#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/scaled_drawing.h"
#include "scenes.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

constexpr int kLargestDifference = 2;  // steps of an 8-bit channel, from the filter's fixed point
constexpr int kFramesAScene = 24;      // frames of each scene recorded; every eighth drawn

using scaled_drawing_gl = gl_context_test;

const char* name_of(scale_way way) { return way == scale_way::blit ? "blit" : "copy"; }

image read_pixels(int x, int y, int width, int height) {
    glFinish();
    image out{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
    return out;
}

TEST_F(scaled_drawing_gl, a_smaller_drawing_is_the_scene_drawn_at_that_size_and_scaled_to_its_place) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    const std::vector<draw_batches> frames = some_frames(kFramesAScene);
    ASSERT_FALSE(frames.empty());
    gl_presenter screen(res_);
    const window_size window{SCREEN_WIDTH, SCREEN_HEIGHT};
    for (const scale_way way : {scale_way::blit, scale_way::copy}) {
        scaled_drawing drawing(way);
        for (const window_size size : {window_size{300, 400}, window_size{450, 600}, window_size{597, 796}}) {
            int largest = 0;
            for (const draw_batches& frame : frames) {
                // The frame at the small size, straight into the window's corner.
                glViewport(0, 0, size.width, size.height);
                screen.draw(frame);
                const image expected =
                    scaled_up(read_pixels(0, 0, size.width, size.height), window.width, window.height);
                drawing.begin(window, size);
                screen.draw(frame);
                drawing.end();
                ASSERT_EQ(drawing.way(), way) << "the way fell back";
                largest = std::max(largest,
                                   largest_difference(read_pixels(0, 0, window.width, window.height), 0, 0, expected));
            }
            std::printf("%s, %d x %d drawn: %zu frames, largest difference %d/255\n", name_of(way), size.width,
                        size.height, frames.size(), largest);
            EXPECT_LE(largest, kLargestDifference) << name_of(way) << ", " << size.width << " x " << size.height;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(scaled_drawing_gl, at_full_size_the_frame_goes_straight_into_the_window) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    ASSERT_NO_FATAL_FAILURE(open_second_context("nedor scaled drawing"));
    const std::vector<draw_batches> frames = some_frames(kFramesAScene);
    gl_presenter plain(res_);
    gl_presenter second(second_res_);
    const window_size window{SCREEN_WIDTH, SCREEN_HEIGHT};
    for (const scale_way way : {scale_way::blit, scale_way::copy}) {
        glfwMakeContextCurrent(second_window_);
        scaled_drawing drawing(way);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            glfwMakeContextCurrent(window_);
            glViewport(0, 0, window.width, window.height);
            plain.draw(frames[f]);
            const image expected = read_pixels(0, 0, window.width, window.height);
            glfwMakeContextCurrent(second_window_);
            drawing.begin(window, window);
            second.draw(frames[f]);
            drawing.end();
            const image got = read_pixels(0, 0, window.width, window.height);
            ASSERT_EQ(got.rgb, expected.rgb) << name_of(way) << ", frame " << f;
        }
    }
}

// A window of another shape than the scene's (one a window manager forced on it): bars
// of the background's colour beside the scene, at full size and scaled.
TEST_F(scaled_drawing_gl, bars_beside_the_scene_are_the_background_colour) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    const window_size window{800, 800};
    GLFWwindow* wide = glfwCreateWindow(window.width, window.height, "nedor wide", nullptr, nullptr);
    ASSERT_NE(wide, nullptr);
    glfwMakeContextCurrent(wide);
    gl_resources res;
    std::string error;
    ASSERT_TRUE(setup_graphics(res, error)) << error;
    const std::vector<draw_batches> frames = some_frames(kFramesAScene);
    gl_presenter screen(res);
    const pixel_rect scene = scene_in_window(window);
    ASSERT_EQ(scene.x, 100);
    const int sky[3] = {static_cast<int>(std::lround(SKY_TOP.r * 255)), static_cast<int>(std::lround(SKY_TOP.g * 255)),
                        static_cast<int>(std::lround(SKY_TOP.b * 255))};
    for (const scale_way way : {scale_way::blit, scale_way::copy}) {
        scaled_drawing drawing(way);
        for (const window_size size : {window_size{600, 800}, window_size{300, 400}}) {
            const draw_batches& frame = frames[frames.size() / 2];
            glViewport(0, 0, size.width, size.height);
            screen.draw(frame);
            const image expected = scaled_up(read_pixels(0, 0, size.width, size.height), scene.width, scene.height);
            drawing.begin(window, size);
            screen.draw(frame);
            drawing.end();
            const image got = read_pixels(0, 0, window.width, window.height);
            SCOPED_TRACE(testing::Message() << name_of(way) << ", " << size.width << " x " << size.height << " drawn");
            EXPECT_LE(largest_difference(got, scene.x, 0, expected), kLargestDifference);
            int off = 0;
            for (int y = 0; y < window.height; ++y)
                for (int x = 0; x < window.width; ++x) {
                    if (x >= scene.x && x < scene.x + scene.width) continue;
                    for (int c = 0; c < 3; ++c) off += std::abs(got.at(x, y)[c] - sky[c]) > 1 ? 1 : 0;
                }
            EXPECT_EQ(off, 0) << "channels of the bars not the background's colour";
        }
    }
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(wide);
}

// What the presenter keeps of the drawing state and the set-up's fixed state, read from
// OpenGL, and where drawing and reading go.
struct gl_state_reading {
    GLint programme, blend, blend_source, blend_destination, alpha_test, alpha_function, texturing, texture,
        active_texture, texture_mode;
    GLfloat colour[4];
    GLint draw_framebuffer, read_framebuffer;
    bool same_drawing_state(const gl_state_reading& o) const {
        return programme == o.programme && blend == o.blend && blend_source == o.blend_source &&
               blend_destination == o.blend_destination && alpha_test == o.alpha_test &&
               alpha_function == o.alpha_function && texturing == o.texturing && texture == o.texture &&
               active_texture == o.active_texture && texture_mode == o.texture_mode &&
               std::equal(colour, colour + 4, o.colour);
    }
};

gl_state_reading read_state() {
    gl_state_reading s{};
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.programme);
    s.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &s.blend_source);
    glGetIntegerv(GL_BLEND_DST, &s.blend_destination);
    s.alpha_test = glIsEnabled(GL_ALPHA_TEST);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alpha_function);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.active_texture);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.texture_mode);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.draw_framebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.read_framebuffer);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    return s;
}

TEST_F(scaled_drawing_gl, the_state_a_frame_leaves_is_kept_for_the_next) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    const std::vector<draw_batches> frames = some_frames(kFramesAScene);
    gl_presenter screen(res_);
    const window_size window{SCREEN_WIDTH, SCREEN_HEIGHT};
    for (const scale_way way : {scale_way::blit, scale_way::copy}) {
        scaled_drawing drawing(way);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const gl_state_reading before = read_state();
            drawing.begin(window, {300, 400});
            screen.draw(frames[f]);
            const gl_state_reading left = read_state();
            drawing.end();
            const gl_state_reading after = read_state();
            ASSERT_TRUE(after.same_drawing_state(left)) << name_of(way) << ", frame " << f;
            // Drawing and reading go to the window again, for the flip and the next frame.
            ASSERT_EQ(after.draw_framebuffer, before.draw_framebuffer) << name_of(way) << ", frame " << f;
            ASSERT_EQ(after.read_framebuffer, before.read_framebuffer) << name_of(way) << ", frame " << f;
        }
    }
}

TEST_F(scaled_drawing_gl, mesas_software_renderer_offers_the_blit) {
    ASSERT_NO_FATAL_FAILURE(set_up_graphics());
    EXPECT_EQ(offered_scale_way(), scale_way::blit);
}

}  // namespace
}  // namespace nedor::test
