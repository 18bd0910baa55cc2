// The smaller drawing read back and scaled by the display (desktop/window/display_scaling.h)
// shows what the renderer's own scaling shows (tests/gl/scaled_drawing_test.cpp): frames of
// every scene drawn at smaller sizes, read back from the window the display drew them into,
// must look as the scene drawn at that size and scaled with linear filtering (each window
// pixel takes the drawing at its own centre, between the four nearest pixels, clamped at
// the edges), with the bars beside the scene in a window of another shape the background's
// colour. The display's filter weighs in fixed point, as the renderer's does, so a scaled
// pixel may differ from the exact mix by a step or two; a picture upside down, shifted by
// a pixel, scaled from its nearest pixel or with its edges not clamped differs by tens.
#include <gtest/gtest.h>
// Before Xlib, whose macros (None, Bool) would take its names.

#include <GL/glew.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/gl_setup.h"
#include "desktop/opengl/scaled_drawing.h"
#include "desktop/window/display_scaling.h"
#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "scaled_pictures.h"
#include "scenes.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

constexpr int kLargestDifference = 2;  // steps of an 8-bit channel, as the renderer's own scaling
constexpr int kFramesAScene = 24;      // frames of each scene recorded; every eighth drawn

// The back buffer's lower left corner, turned to rows from the top.
image read_corner(int width, int height) {
    glFinish();
    std::vector<unsigned char> bottom_up(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    image out{width, height, std::vector<unsigned char>(bottom_up.size())};
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottom_up[static_cast<std::size_t>(height - 1 - y) * width * 3], width * 3,
                    &out.rgb[static_cast<std::size_t>(y) * width * 3]);
    return out;
}

// What the display shows in the window, as a player sees it.
image read_window(GLFWwindow* window, int width, int height) {
    Display* display = glfwGetX11Display();
    XSync(display, False);
    XImage* got = XGetImage(display, glfwGetX11Window(window), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    image out{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    if (got == nullptr) return {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(got, x, y);
            unsigned char* rgb = &out.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            rgb[0] = static_cast<unsigned char>((pixel & got->red_mask) >> 16);
            rgb[1] = static_cast<unsigned char>((pixel & got->green_mask) >> 8);
            rgb[2] = static_cast<unsigned char>(pixel & got->blue_mask);
        }
    XDestroyImage(got);
    return out;
}

// A shown window of `size` with an OpenGL 2.0 context, current; the display draws only
// into a window it shows.
class display_scaling_gl : public testing::Test {
protected:
    void open(window_size size) {
        ASSERT_TRUE(glfwInit()) << "no display: the OpenGL tier runs in an X server (tests/own_display.sh)";
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        window_ = glfwCreateWindow(size.width, size.height, "nedor display scaling", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        glfwMakeContextCurrent(window_);
        std::string error;
        ASSERT_TRUE(setup_graphics(res_, error)) << error;
        int width = 0, height = 0;
        glfwGetFramebufferSize(window_, &width, &height);
        ASSERT_EQ(width, size.width);
        ASSERT_EQ(height, size.height);
    }
    void TearDown() override {
        if (window_ != nullptr) glfwDestroyWindow(window_);
        glfwTerminate();
    }

    GLFWwindow* window_ = nullptr;
    gl_resources res_;
};

TEST_F(display_scaling_gl, the_display_shows_the_drawing_scaled_as_the_renderer_would_with_bars_beside_it) {
    const std::vector<draw_batches> frames = some_frames(kFramesAScene);
    ASSERT_FALSE(frames.empty());
    const int sky[3] = {static_cast<int>(std::lround(SKY_TOP.r * 255)), static_cast<int>(std::lround(SKY_TOP.g * 255)),
                        static_cast<int>(std::lround(SKY_TOP.b * 255))};
    // The scene's own shape, and a wider window with bars left and right of the scene.
    for (const window_size window : {window_size{SCREEN_WIDTH, SCREEN_HEIGHT}, window_size{800, 800}}) {
        ASSERT_NO_FATAL_FAILURE(open(window));
        const pixel_rect scene = scene_in_window(window);
        {
            display_scaling display;
            ASSERT_TRUE(display.ready(window_)) << "the display cannot scale: no RENDER extension?";
            gl_presenter screen(res_);
            scaled_drawing drawing(offered_scale_way());
            std::vector<std::uint32_t> read_back;
            for (const window_size size : {window_size{300, 400}, window_size{450, 600}}) {
                int largest = 0, off = 0;
                for (std::size_t f = 0; f < frames.size(); f += window.width == window.height ? 4 : 1) {
                    glViewport(0, 0, size.width, size.height);
                    screen.draw(frames[f]);
                    const image expected = scaled_up(read_corner(size.width, size.height), scene.width, scene.height);
                    drawing.begin(window, size);
                    screen.draw(frames[f]);
                    drawing.end_read_back(read_back);
                    ASSERT_EQ(read_back.size(), static_cast<std::size_t>(size.width) * size.height);
                    display.show(read_back, size, window, true);
                    const image got = read_window(window_, window.width, window.height);
                    ASSERT_EQ(got.width, window.width) << "the window could not be read";
                    largest = std::max(largest, largest_difference(got, scene.x, scene.y, expected));
                    for (int y = 0; y < window.height; ++y)
                        for (int x = 0; x < window.width; ++x) {
                            if (x >= scene.x && x < scene.x + scene.width) continue;
                            for (int c = 0; c < 3; ++c) off += std::abs(got.at(x, y)[c] - sky[c]) > 1 ? 1 : 0;
                        }
                }
                std::printf("%d x %d window, %d x %d drawn: largest difference %d/255\n", window.width, window.height,
                            size.width, size.height, largest);
                EXPECT_LE(largest, kLargestDifference)
                    << window.width << " x " << window.height << ", " << size.width << " x " << size.height << " drawn";
                EXPECT_EQ(off, 0) << "channels of the bars not the background's colour";
            }
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
}

}  // namespace
}  // namespace nedor::test
