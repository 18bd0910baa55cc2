// The window and input service on GLFW 3. Events only gather the next frame's input: left
// presses with the place where the last one went down, Escape presses and close requests;
// the program takes it once a frame. A close request is counted and the window stays
// open: the game ends itself after the frame in which it takes the request.
// A press keeps the place where it happened: the pointer as the motion before it left it,
// in event order (a player who presses and at once moves on has pressed where the button
// went down, not where the pointer is when the frame comes). A window that moves under a
// still pointer sends no motion; after a move the pointer is asked for at the press.
// Places are scaled from window pixels to the scene's.
//
// Things the window system can do to the game, and what the game does about them:
//   - a work area smaller than 600 x 800: the window opens at the largest 3 : 4 size that
//     fits (window_fit.h) and the scene is drawn scaled to it;
//   - the display going away: one line of ours on stderr and exit code 1, at once;
//   - a window manager that died and left its marker on the root window: the stale marker
//     is taken off before GLFW starts (GLFW 3.3 would otherwise stop on an assertion);
//   - no OpenGL 2.0: one line that says so, with the driver's own words after it.
#include "window/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "values/constants.h"

namespace nedor {

namespace {

// GLFW reports errors through a callback; the last one explains a failed call.
struct glfw_error {
    int code = 0;
    std::string text;
};

glfw_error& last_glfw_error() {
    static glfw_error error;
    return error;
}

void on_glfw_error(int code, const char* description) {
    last_glfw_error().code = code;
    last_glfw_error().text = description != nullptr ? description : "unknown error";
}

window_events& events_of(GLFWwindow* window) {
    return *static_cast<window_events*>(glfwGetWindowUserPointer(window));
}

// Expose events: the window system wants the picture drawn again.
void on_refresh(GLFWwindow* window) { events_of(window).picture_lost = true; }

void on_iconify(GLFWwindow* window, int iconified) {
    events_of(window).minimised = iconified == GLFW_TRUE;
    events_of(window).picture_lost = true;
}

void on_framebuffer_size(GLFWwindow* window, int, int) { events_of(window).picture_lost = true; }

void on_window_size(GLFWwindow* window, int width, int height) { events_of(window).size = {width, height}; }

// Motion keeps the pointer current between presses, in the order of events.
void on_cursor(GLFWwindow* window, double x, double y) {
    window_events& events = events_of(window);
    pointer_in_scene(x, y, events.size, events.pointer_x, events.pointer_y);
    events.pointer_stale = false;
}

void on_window_pos(GLFWwindow* window, int, int) { events_of(window).pointer_stale = true; }

void on_close(GLFWwindow* window) {
    ++events_of(window).input.close_requests;
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

void on_key(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) ++events_of(window).input.escape_presses;
}

// The pointer asked for where it is now (one round trip to the display).
void read_pointer(GLFWwindow* window) {
    window_events& events = events_of(window);
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    pointer_in_scene(x, y, events.size, events.pointer_x, events.pointer_y);
    events.pointer_stale = false;
}

void on_mouse_button(GLFWwindow* window, int button, int action, int /*mods*/) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_PRESS) return;
    window_events& events = events_of(window);
    if (events.pointer_stale) read_pointer(window);
    ++events.input.left_presses;
    events.input.press_x = events.pointer_x;
    events.input.press_y = events.pointer_y;
}

bool display_variable_empty(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

// Xlib calls this when the connection to the display breaks (the server went away). It
// may not return; the game has nothing to save.
int on_display_lost(Display*) {
    static const char line[] = "nedor: the display went away (the X server closed the connection)\n";
    const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    (void)written;
    _exit(1);
}

// Errors on our own little connection below (a window that no longer exists) are
// expected; they are noted, not fatal.
bool g_x_request_failed = false;
int note_x_error(Display*, XErrorEvent*) {
    g_x_request_failed = true;
    return 0;
}

// A window manager marks the root window with _NET_SUPPORTING_WM_CHECK, naming a window
// of its own. When the manager dies the window goes but the mark may stay; GLFW 3.3 then
// fails an assertion while it looks at the window. A mark that names no window is stale
// and is taken off the root (a new manager sets its own).
void forget_stale_window_manager() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;  // glfwInit says what is wrong
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &left, &data) ==
                Success &&
            type == XA_WINDOW && format == 32 && items == 1 && data != nullptr) {
            const Window named = *reinterpret_cast<Window*>(data);
            XErrorHandler previous = XSetErrorHandler(note_x_error);
            g_x_request_failed = false;
            XWindowAttributes attributes;
            const bool exists = XGetWindowAttributes(display, named, &attributes) != 0;
            XSync(display, False);
            XSetErrorHandler(previous);
            if (!exists || g_x_request_failed) XDeleteProperty(display, root, check);
        }
        if (data != nullptr) XFree(data);
    }
    XCloseDisplay(display);
}

// Whether a failed window creation was the context: no OpenGL 2.0 to be had.
bool context_failure(const glfw_error& e) {
    if (e.code == GLFW_VERSION_UNAVAILABLE || e.code == GLFW_API_UNAVAILABLE) return true;
    return e.text.find("context") != std::string::npos || e.text.find("GLX") != std::string::npos;
}

}  // namespace

game_window::~game_window() {
    if (window_ != nullptr) glfwDestroyWindow(window_);
    if (glfw_started_) glfwTerminate();
}

bool game_window::open(const char* caption, std::string& error) {
    glfwSetErrorCallback(on_glfw_error);
    last_glfw_error() = {};
    if (!display_variable_empty("DISPLAY")) forget_stale_window_manager();
    XSetIOErrorHandler(on_display_lost);
    if (glfwInit() != GLFW_TRUE) {
        if (display_variable_empty("DISPLAY") && display_variable_empty("WAYLAND_DISPLAY"))
            error = "cannot open a window: no display (DISPLAY is not set)";
        else
            error = "cannot open a window: " + last_glfw_error().text;
        return false;
    }
    glfw_started_ = true;

    window_size size{SCREEN_WIDTH, SCREEN_HEIGHT};
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        int x = 0, y = 0, width = 0, height = 0;
        glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
        if (width > 0 && height > 0) size = fit_window({width, height});
    }

    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);

    window_ = glfwCreateWindow(size.width, size.height, caption, nullptr, nullptr);
    if (window_ == nullptr) {
        if (context_failure(last_glfw_error()))
            error = "cannot open a window: this display offers no OpenGL 2.0 context (" + last_glfw_error().text + ")";
        else
            error = "cannot open a window: " + last_glfw_error().text;
        return false;
    }
    fit_frame_into_work_area();

    glfwSetWindowUserPointer(window_, &events_);
    glfwSetWindowRefreshCallback(window_, on_refresh);
    glfwSetWindowIconifyCallback(window_, on_iconify);
    glfwSetFramebufferSizeCallback(window_, on_framebuffer_size);
    glfwSetWindowSizeCallback(window_, on_window_size);
    glfwSetCursorPosCallback(window_, on_cursor);
    glfwSetWindowPosCallback(window_, on_window_pos);
    glfwGetWindowSize(window_, &events_.size.width, &events_.size.height);
    glfwSetWindowCloseCallback(window_, on_close);
    glfwSetKeyCallback(window_, on_key);
    glfwSetMouseButtonCallback(window_, on_mouse_button);
    read_pointer(window_);

    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    return true;
}

// Once the window exists its decorations are known (where the window manager tells):
// if the window with them does not fit the work area, it shrinks until it does.
void game_window::fit_frame_into_work_area() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) return;
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    int left = 0, top = 0, right = 0, bottom = 0;
    glfwGetWindowFrameSize(window_, &left, &top, &right, &bottom);
    int client_width = 0, client_height = 0;
    glfwGetWindowSize(window_, &client_width, &client_height);
    if (width <= 0 || height <= 0) return;
    if (client_width + left + right <= width && client_height + top + bottom <= height) return;
    const window_size fitted = fit_window({width - left - right, height - top - bottom});
    glfwSetWindowSizeLimits(window_, fitted.width, fitted.height, fitted.width, fitted.height);
    glfwSetWindowSize(window_, fitted.width, fitted.height);
}

void game_window::poll_events() { glfwPollEvents(); }

void game_window::wait_events() { glfwWaitEvents(); }

frame_input game_window::take_input(std::uint32_t clock_ms) {
    frame_input in = events_.input;
    in.clock_ms = clock_ms;
    events_.input = frame_input{};
    return in;
}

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
