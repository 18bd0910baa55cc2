// The window and input service on GLFW 3. Events only add to the input counters; the game
// reads and clears them where its frame order says. A close request is counted and the
// window stays open: the game ends itself after the frame in which it reads the request.
#include "window/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>

#include "values/constants.h"

namespace nedor {

namespace {

// GLFW reports errors through a callback; the last description explains a failed call.
std::string& last_glfw_error() {
    static std::string text;
    return text;
}

void on_glfw_error(int /*code*/, const char* description) {
    last_glfw_error() = description != nullptr ? description : "unknown error";
}

window_events& events_of(GLFWwindow* window) {
    return *static_cast<window_events*>(glfwGetWindowUserPointer(window));
}

input_counters& counters_of(GLFWwindow* window) { return *events_of(window).input; }

// Expose events: the window system wants the picture drawn again.
void on_refresh(GLFWwindow* window) { events_of(window).picture_lost = true; }

void on_iconify(GLFWwindow* window, int iconified) {
    events_of(window).minimised = iconified == GLFW_TRUE;
    events_of(window).picture_lost = true;
}

void on_framebuffer_size(GLFWwindow* window, int, int) { events_of(window).picture_lost = true; }

void on_close(GLFWwindow* window) {
    ++counters_of(window).close_requests;
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

void on_key(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) ++counters_of(window).escape_presses;
}

void on_mouse_button(GLFWwindow* window, int button, int action, int /*mods*/) {
    if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS) ++counters_of(window).left_presses;
}

// The cursor position is in screen coordinates, which are the window's pixels.
void on_cursor(GLFWwindow* window, double x, double y) {
    input_counters& input = counters_of(window);
    input.pointer_x = static_cast<int>(x);
    input.pointer_y = static_cast<int>(y);
}

bool display_variable_empty(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

}  // namespace

game_window::~game_window() {
    if (window_ != nullptr) glfwDestroyWindow(window_);
    if (glfw_started_) glfwTerminate();
}

bool game_window::open(const char* caption, std::string& error) {
    glfwSetErrorCallback(on_glfw_error);
    last_glfw_error().clear();
    if (glfwInit() != GLFW_TRUE) {
        if (display_variable_empty("DISPLAY") && display_variable_empty("WAYLAND_DISPLAY"))
            error = "cannot open a window: no display (DISPLAY is not set)";
        else
            error = "cannot open a window: " + last_glfw_error();
        return false;
    }
    glfw_started_ = true;

    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);

    window_ = glfwCreateWindow(SCREEN_WIDTH, SCREEN_HEIGHT, caption, nullptr, nullptr);
    if (window_ == nullptr) {
        error = "cannot open a window: " + last_glfw_error();
        return false;
    }
    events_.input = &input_;
    glfwSetWindowUserPointer(window_, &events_);
    glfwSetWindowRefreshCallback(window_, on_refresh);
    glfwSetWindowIconifyCallback(window_, on_iconify);
    glfwSetFramebufferSizeCallback(window_, on_framebuffer_size);
    glfwSetWindowCloseCallback(window_, on_close);
    glfwSetKeyCallback(window_, on_key);
    glfwSetMouseButtonCallback(window_, on_mouse_button);
    glfwSetCursorPosCallback(window_, on_cursor);

    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    on_cursor(window_, x, y);

    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    return true;
}

void game_window::poll_events() { glfwPollEvents(); }

void game_window::set_viewport() {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
}

void game_window::flip() { glfwSwapBuffers(window_); }

bool game_window::showing() const {
    // An unmapped window (hidden by another program, or on its way out) reports itself
    // invisible; a minimised one through the iconify event.
    return !events_.minimised && glfwGetWindowAttrib(window_, GLFW_VISIBLE) == GLFW_TRUE;
}

bool game_window::take_picture_lost() {
    const bool lost = events_.picture_lost;
    events_.picture_lost = false;
    return lost;
}

}  // namespace nedor
