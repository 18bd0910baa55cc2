// The OpenGL tier's context: a hidden 600 x 800 window with an OpenGL 2.0 context on the
// X server in $DISPLAY, made fresh for every test so each one starts from OpenGL's
// initial state. Without a display the test fails and says why; it is never skipped.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "hidden_gl.h"
#include "desktop/opengl/gl_setup.h"

struct GLFWwindow;

namespace nedor::test {

struct rgb {
    float r, g, b;  // 0..1, as read back from the 8-bit colour buffer
};

// The whole colour buffer, read once; addressed in window pixels, y down.
class screen_grab {
public:
    explicit screen_grab(std::vector<unsigned char> pixels) : pixels_(std::move(pixels)) {}
    rgb at(int x, int y) const;
    // The largest colour channel of the pixel: 0 for black, 1 for a fully lit one.
    float brightness(int x, int y) const;

private:
    std::vector<unsigned char> pixels_;
};

class gl_context_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the game's graphics set-up on this context; a fatal failure when it fails.
    void set_up_graphics();
    // Finishes drawing and reads the back buffer.
    screen_grab grab() const;
    // A second hidden window with a context and the game's graphics set-up of its own
    // (second_window_, second_res_), current afterwards, for drawing one frame two ways;
    // a fatal failure when it cannot be had. TearDown closes it.
    void open_second_context(const char* title);

    GLFWwindow* window_ = nullptr;
    gl_resources res_;
    GLFWwindow* second_window_ = nullptr;
    gl_resources second_res_;
};

}  // namespace nedor::test
