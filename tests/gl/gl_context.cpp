/*
 * Gives each OpenGL test a hidden window of its own and turns the drawn pixels into colours that a
 * test can probe. SetUp starts GLFW and opens the window, then set_up_graphics prepares the
 * context, and grab copies the picture out. TearDown closes the windows after each test, while
 * GLFW itself keeps running until the whole test program ends.
 */
#include "gl_context.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "values/constants.h"

namespace nedor::test {

namespace {

// Holds the latest GLFW error for the failure messages below. It is not cleared between tests.
std::string last_glfw_error;

void note_glfw_error(int code, const char* description) {
    last_glfw_error = std::to_string(code) + ": " + (description ? description : "(no description)");
}

class glfw_environment : public ::testing::Environment {
public:
    void TearDown() override { glfwTerminate(); }
};

// GoogleTest owns the registered environment and deletes it. Its TearDown runs after the last
// test; until then, the glfwInit call in each later SetUp returns at once.
[[maybe_unused]] ::testing::Environment* const glfw_env = ::testing::AddGlobalTestEnvironment(new glfw_environment);

}  // namespace

rgb screen_grab::at(int x, int y) const {
    // OpenGL rows run bottom-up.
    const std::size_t row = static_cast<std::size_t>(SCREEN_HEIGHT - 1 - y);
    // Four bytes make a pixel. The top left one (0, 0) lies in row 799, at byte 799 * 600 * 4 =
    // 1917600; (599, 799) lies in row 0, at byte 2396.
    const std::size_t i = (row * SCREEN_WIDTH + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f};
}

float screen_grab::brightness(int x, int y) const {
    const rgb c = at(x, y);
    return std::max({c.r, c.g, c.b});
}

void gl_context_test::SetUp() {
    glfwSetErrorCallback(note_glfw_error);
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(glfwInit()) << "no X display to open an OpenGL context on (DISPLAY=" << (display ? display : "unset")
                            << "): " << last_glfw_error << " - start Xvfb and set DISPLAY";
    window_ = open_hidden_gl_window("nedor gl test");
    ASSERT_NE(window_, nullptr) << "cannot open a hidden 600 x 800 OpenGL 2.0 window on DISPLAY="
                                << (display ? display : "unset") << ": " << last_glfw_error;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    ASSERT_EQ(width, SCREEN_WIDTH) << "the test window's framebuffer is not 600 px wide";
    ASSERT_EQ(height, SCREEN_HEIGHT) << "the test window's framebuffer is not 800 px high "
                                        "(the X screen must be at least 800 px high)";
}

void gl_context_test::TearDown() {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so either window may be null
    // here.
    if (second_window_ != nullptr) {
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(second_window_);
        second_window_ = nullptr;
    }
    if (window_ != nullptr) {
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
}

void gl_context_test::set_up_graphics() {
    std::string error;
    ASSERT_TRUE(setup_graphics(res_, error)) << error;
}

void gl_context_test::open_second_context(const char* title) {
    second_window_ = open_hidden_gl_window(title);
    ASSERT_NE(second_window_, nullptr) << "no second window for " << title;
    std::string error;
    ASSERT_TRUE(setup_graphics(second_res_, error)) << error;
}

screen_grab gl_context_test::grab() const { return screen_grab(read_back_pixels()); }

}  // namespace nedor::test
