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
//   - a desktop that scales (a content scale above 1, from Xft.dpi on X11): the window
//     opens at the scene's size times the scale, where the work area holds it;
//   - a work area too small for that: the window opens at the largest 3 : 4 size that
//     fits (window_fit.h) and the scene is drawn scaled to it;
//   - a window manager that frames the window without saying how large the frame is, or
//     places it partly off the work area: once placed, the window is shrunk or moved
//     until the whole client area is on the work area;
//   - a window manager that forces a size of another shape: the scene is drawn at the
//     largest 3 : 4 size inside the window, centred, with bars of the background's colour;
//   - a window manager that does not show the window at once (a player places it by
//     hand, or the manager never maps it): the start waits for it, asleep (the start's
//     watch says once when it has waited long), and goes on as soon as it is shown or
//     minimised;
//   - the display going away, at any moment from the first connection on: one line of
//     ours on stderr and exit code 1, at once; where the OpenGL driver faults on the reply
//     the display never sent, the same line (end_if_display_gone);
//   - a display that refuses the game (a wrong X authority): one line with the display's
//     own reason, said once;
//   - another program destroying the window, or any other X error: one line of ours and
//     exit code 1, never Xlib's report of several lines;
//   - a window manager that died and left its marker on the root window: the stale marker
//     is taken off before GLFW starts (GLFW 3.3 would otherwise stop on an assertion);
//   - no OpenGL 2.0 context to be had: one line saying what the display offers where it
//     offers an older OpenGL, else with GLFW's own description of why.
#include "desktop/window/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "desktop/helpers/frame_pacer.h"
#include "desktop/window/destroy_watch.h"
#include "desktop/window/display_scaling.h"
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

window_events& events_of(GLFWwindow* window) { return *static_cast<window_events*>(glfwGetWindowUserPointer(window)); }

// Expose events: the window system wants the picture drawn again.
void on_refresh(GLFWwindow* window) { events_of(window).picture_lost = true; }

void on_iconify(GLFWwindow* window, int iconified) {
    events_of(window).minimised = iconified == GLFW_TRUE;
    events_of(window).picture_lost = true;
}

void on_framebuffer_size(GLFWwindow* window, int, int) { events_of(window).picture_lost = true; }

// A new size maps the pointer anew (a scene letterboxed in a window forced to another shape
// moves): the next press asks where the pointer is.
void on_window_size(GLFWwindow* window, int width, int height) {
    events_of(window).size = {width, height};
    events_of(window).pointer_stale = true;
}

// Motion keeps the pointer current between presses, in the order of events.
void on_cursor(GLFWwindow* window, double x, double y) {
    window_events& events = events_of(window);
    events.pointer_on_scene = pointer_in_scene(x, y, events.size, events.pointer_x, events.pointer_y);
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
    events.pointer_on_scene = pointer_in_scene(x, y, events.size, events.pointer_x, events.pointer_y);
    events.pointer_stale = false;
}

void on_mouse_button(GLFWwindow* window, int button, int action, int /*mods*/) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_PRESS) return;
    window_events& events = events_of(window);
    if (events.pointer_stale) read_pointer(window);
    if (!events.pointer_on_scene) return;  // on a bar beside a letterboxed scene: no press
    events.presses.push({events.pointer_x, events.pointer_y});
}

bool display_variable_empty(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

// Where the lines go: stderr, or while file 2 is lent to hear a display's refusal, stderr
// as it was.
volatile sig_atomic_t g_line_fd = STDERR_FILENO;

void write_line(const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(g_line_fd, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a stderr that is closed or broken: the line is lost
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Xlib calls this when the connection to the display breaks (the server went away). It
// may not return; the game has nothing to save.
int on_display_lost(Display*) {
    static const char line[] = "nedor: the display went away (the X server closed the connection)\n";
    write_line(line, sizeof line - 1);
    _exit(1);
}

constexpr char WINDOW_DESTROYED_LINE[] = "nedor: the game's window was destroyed by another program\n";

// The display has said that another program destroyed the window: the game ends, as it
// does when a request of its own finds the window gone (on_x_error).
void end_if_window_destroyed() {
    if (!window_destroyed()) return;
    write_line(WINDOW_DESTROYED_LINE, sizeof WINDOW_DESTROYED_LINE - 1);
    _exit(1);
}

// The connection the game draws through, for end_if_display_gone; -1 before there is one.
volatile sig_atomic_t g_display_fd = -1;

// The game's window and the GLX drawable GLFW made for it, and the first error number of
// the GLX extension: an error about one of them that says it does not exist means that
// another program destroyed the window. So does an error that says the window's picture
// (the display's scaling draws through it: display_scaling.h) does not exist, since the
// server frees it with the window.
Window g_window = None;
GLXWindow g_glx_window = None;
int g_glx_error_base = -1;
constexpr int GLX_ERRORS = 16;  // the GLX extension's error numbers, from its base
XID g_window_picture = None;
int g_missing_picture_error = -1;

bool names_a_missing_window(const XErrorEvent& e) {
    if (e.resourceid == None) return false;
    if (e.resourceid == g_window_picture) return e.error_code == g_missing_picture_error;
    if (e.resourceid != g_window && e.resourceid != g_glx_window) return false;
    return e.error_code == BadWindow || e.error_code == BadDrawable ||
           (g_glx_error_base >= 0 && e.error_code >= g_glx_error_base && e.error_code < g_glx_error_base + GLX_ERRORS);
}

// Every X error the game meets once its window exists ends the game with one line of ours
// (Xlib's own handler would print several and exit): the display refused something the game
// needs, and nothing the game could do next would be sound. The handler asks the display
// nothing (it may not); the names come from Xlib's tables.
int on_x_error(Display* display, XErrorEvent* e) {
    char line[512];
    int length = 0;
    if (names_a_missing_window(*e)) {
        length = std::snprintf(line, sizeof line, "%s", WINDOW_DESTROYED_LINE);
    } else {
        char what[200] = "";
        XGetErrorText(display, e->error_code, what, sizeof what);
        char request[100] = "";
        if (e->request_code < 128) {  // a core request: Xlib knows its name
            char number[8];
            std::snprintf(number, sizeof number, "%d", e->request_code);
            XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
        }
        if (request[0] == '\0') std::snprintf(request, sizeof request, "%d.%d", e->request_code, e->minor_code);
        length = std::snprintf(line, sizeof line, "nedor: the display refused a request of the game: %s (request %s)\n",
                               what, request);
    }
    if (length > 0) write_line(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
    _exit(1);
}

// The display's reason for refusing a connection, as the one line of ours; a refusal of
// the X authority (the display's key, read from XAUTHORITY or ~/.Xauthority) says so.
std::string refused_line(const std::string& reason) {
    std::string lower = reason;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool authority = lower.find("author") != std::string::npos || lower.find("cookie") != std::string::npos ||
                           lower.find("key") != std::string::npos ||
                           lower.find("protocol specified") != std::string::npos;
    const std::string display = XDisplayName(nullptr);
    if (authority)
        return "cannot open a window: the display " + display + " refused the game's X authority (\"" + reason +
               "\"): the authority is read from XAUTHORITY, or from ~/.Xauthority where that is not set";
    return "cannot open a window: the display " + display + " refused the connection (\"" + reason + "\")";
}

// Opens the display DISPLAY names. A display that refuses the connection says why, and
// the reason is written on stderr as it comes (by the X library, for every connection
// tried): here file 2 is a pipe meanwhile, and the reason is kept in `refusal`, on one
// line, for the game's own line instead. (The start's watch writes to stderr as it was.)
Display* open_display(std::string& refusal) {
    refusal.clear();
    int channel[2];
    if (pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0) return XOpenDisplay(nullptr);
    std::fflush(stderr);
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved >= 0) g_line_fd = saved;  // a display lost meanwhile is said on stderr all the same
    const bool caught = saved >= 0 && dup2(channel[1], STDERR_FILENO) == STDERR_FILENO;
    Display* display = XOpenDisplay(nullptr);
    if (caught) dup2(saved, STDERR_FILENO);
    g_line_fd = STDERR_FILENO;
    if (saved >= 0) close(saved);
    close(channel[1]);
    char text[512];
    ssize_t got = 0;
    do got = read(channel[0], text, sizeof text - 1);
    while (got < 0 && errno == EINTR);
    close(channel[0]);
    std::string line;
    for (ssize_t i = 0; i < got; ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            if (!line.empty() && line.back() != ' ') line += "; ";
        } else {
            line += c;
        }
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    refusal = line;
    return display;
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
void forget_stale_window_manager(Display* display) {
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
}

// The frame a reparenting window manager put around the window, measured from the window
// tree: the window's outermost ancestor below the root is the frame. False when the window
// has no such ancestor (no window manager, or one that draws no frame of its own).
bool measure_frame(Display* display, Window window, frame_extents& out) {
    XErrorHandler previous = XSetErrorHandler(note_x_error);
    g_x_request_failed = false;
    bool found = false;
    Window top = window;
    for (int depth = 0; depth < 16; ++depth) {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) break;
        if (children != nullptr) XFree(children);
        if (parent == None || parent == root) {
            found = top != window;
            break;
        }
        top = parent;
    }
    XWindowAttributes frame, client;
    Window child = None;
    int client_x = 0, client_y = 0;
    frame_extents measured;
    if (found && XGetWindowAttributes(display, top, &frame) != 0 &&
        XGetWindowAttributes(display, window, &client) != 0 &&
        XTranslateCoordinates(display, window, frame.root, 0, 0, &client_x, &client_y, &child) != 0) {
        // The frame's position is that of its outer border corner; its size leaves the
        // border out.
        const int frame_right = frame.x + frame.width + 2 * frame.border_width;
        const int frame_bottom = frame.y + frame.height + 2 * frame.border_width;
        measured = {client_x - frame.x, client_y - frame.y, frame_right - (client_x + client.width),
                    frame_bottom - (client_y + client.height)};
    } else {
        found = false;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!found || g_x_request_failed) return false;
    out = measured;
    return true;
}

// Waits until `done` holds or `seconds` have passed; says whether it held. The window
// manager answers our requests in its own time; the events it sends meanwhile wait in the
// queue for the first frame.
template <class Done> bool wait_for(Done done, double seconds) {
    const double deadline = monotonic_seconds() + seconds;
    for (;;) {
        if (done()) return true;
        if (monotonic_seconds() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// What OpenGL the display offers, from a hidden window with the context the driver gives
// when nothing is asked of it ("1.4 Mesa 22.3.6 (llvmpipe …)"), and its major version;
// 0 when not even that can be had.
int offered_gl(std::string& offered) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* probe = glfwCreateWindow(64, 64, "", nullptr, nullptr);
    if (probe == nullptr) return 0;
    glfwMakeContextCurrent(probe);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    int major = 0;
    if (version != nullptr && std::sscanf(version, "%d", &major) == 1) {
        offered = version;
        if (renderer != nullptr) offered += std::string(" (") + renderer + ")";
    }
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    return major;
}

}  // namespace

void end_if_display_gone() {
    const int fd = g_display_fd;
    if (fd < 0) return;
    const int saved_errno = errno;
    char byte = 0;
    ssize_t got = 0;
    do got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    // End of the stream, or a connection reset: the server has closed it.
    if (got == 0 || (got < 0 && (errno == ECONNRESET || errno == EPIPE || errno == ENOTCONN))) on_display_lost(nullptr);
    errno = saved_errno;
}

game_window::game_window() = default;

game_window::~game_window() {
    scaling_.reset();  // its pictures and pixmap go before the window and the display
    if (window_ != nullptr) glfwDestroyWindow(window_);
    if (glfw_started_) glfwTerminate();
}

bool game_window::connect(std::string& error) {
    glfwSetErrorCallback(on_glfw_error);
    last_glfw_error() = {};
    // Before the first connection: a display lost at any moment is said in the game's line.
    XSetIOErrorHandler(on_display_lost);
    if (!display_variable_empty("DISPLAY")) {
        // The game's first connection hears a refusal once, in the game's words; GLFW's
        // after it would hear it again.
        std::string refusal;
        Display* display = open_display(refusal);
        if (display == nullptr && !refusal.empty()) {
            error = refused_line(refusal);
            return false;
        }
        if (display != nullptr) {
            forget_stale_window_manager(display);
            XCloseDisplay(display);
        }  // else no display answers there: glfwInit says so
    }
    if (glfwInit() != GLFW_TRUE) {
        if (display_variable_empty("DISPLAY") && display_variable_empty("WAYLAND_DISPLAY"))
            error = "cannot open a window: no display (DISPLAY is not set)";
        else
            error = "cannot open a window: " + last_glfw_error().text;
        return false;
    }
    glfw_started_ = true;
    if (Display* display = glfwGetX11Display()) g_display_fd = ConnectionNumber(display);
    return true;
}

bool game_window::create(const char* caption, std::string& error) {
    // The scene at the desktop's scale (from Xft.dpi on X11), within the work area.
    window_size size{SCREEN_WIDTH, SCREEN_HEIGHT};
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        int x = 0, y = 0, width = 0, height = 0;
        glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
        float scale_x = 1, scale_y = 1;
        glfwGetMonitorContentScale(monitor, &scale_x, &scale_y);
        if (width > 0 && height > 0) size = fit_window({width, height}, std::min(scale_x, scale_y));
    }

    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    // Shown by place(): GLFW's own showing waits for the window manager without sleeping.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);

    window_ = glfwCreateWindow(size.width, size.height, caption, nullptr, nullptr);
    if (window_ == nullptr) {
        // A display with an older OpenGL says what it offers; else GLFW's own words: the
        // failure may be a driver that could not be loaded (short of memory), and only they
        // can tell.
        const std::string glfw_words = last_glfw_error().text;
        std::string offered;
        const int major = offered_gl(offered);
        if (major > 0 && major < 2)
            error = "cannot open a window: the game needs OpenGL 2.0 and the display offers OpenGL " + offered;
        else
            error = "cannot open a window with an OpenGL 2.0 context: " + glfw_words;
        return false;
    }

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

    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);

    // From here every X error ends the game with its own line. GLFW sets its handler only
    // while it makes a window or a context, and leaves Xlib's own behind it.
    Display* display = glfwGetX11Display();
    g_window = glfwGetX11Window(window_);
    g_glx_window = glfwGetGLXWindow(window_);
    int error_base = 0, event_base = 0;
    if (glXQueryExtension(display, &error_base, &event_base) == True) g_glx_error_base = error_base;
    XSetErrorHandler(on_x_error);
    watch_for_destruction(display, g_window);
    return true;
}

void game_window::place() {
    Display* display = glfwGetX11Display();
    XMapWindow(display, g_window);
    XFlush(display);
    // The window manager shows the window in its own time (a player may place it by hand)
    // or minimises it; either way it has decided. The events wake the wait, and it looks
    // again every PLACING_LOOK_SECONDS (a frame mapped around the window says nothing to it).
    // A close request meanwhile (from a task bar) ends the wait too: the first frame's exit
    // test ends the game.
    while (glfwGetWindowAttrib(window_, GLFW_VISIBLE) != GLFW_TRUE && !events_.minimised &&
           events_.input.close_requests == 0)
        glfwWaitEventsTimeout(PLACING_LOOK_SECONDS);
    if (glfwGetWindowAttrib(window_, GLFW_VISIBLE) == GLFW_TRUE) keep_on_work_area();
    glfwGetWindowSize(window_, &events_.size.width, &events_.size.height);
    read_pointer(window_);
}

// The client area as it is on the screen now, in the root window's pixels.
pixel_rect game_window::client_rect() const {
    pixel_rect r{0, 0, 0, 0};
    glfwGetWindowPos(window_, &r.x, &r.y);
    glfwGetWindowSize(window_, &r.width, &r.height);
    return r;
}

// Once the window manager has placed and framed the window, the whole client area must be
// on the work area: a manager that fits a window to the screen without knowing the frame
// it will add, or places it partly off the screen, has the window shrunk (keeping 3 : 4)
// or moved until it is. The frame is the one the manager reports, or else the one its
// window tree shows. A manager may read a requested position as the frame's rather than
// the client area's: what it did with one request corrects the next.
void game_window::keep_on_work_area() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) return;
    wait_for([this] { return glfwGetWindowAttrib(window_, GLFW_VISIBLE) == GLFW_TRUE; }, PLACING_SECONDS);
    int shift_x = 0, shift_y = 0;  // what the manager adds to a position we ask for
    for (int round = 0; round < PLACING_ROUNDS; ++round) {
        pixel_rect work{0, 0, 0, 0};
        glfwGetMonitorWorkarea(monitor, &work.x, &work.y, &work.width, &work.height);
        if (work.width <= 0 || work.height <= 0) return;
        frame_extents frame;
        glfwGetWindowFrameSize(window_, &frame.left, &frame.top, &frame.right, &frame.bottom);
        if (frame.left == 0 && frame.top == 0 && frame.right == 0 && frame.bottom == 0)
            measure_frame(glfwGetX11Display(), glfwGetX11Window(window_), frame);
        const pixel_rect now = client_rect();
        const pixel_rect wanted = place_in_work_area(now, frame, work);
        if (wanted == now) return;
        if (wanted.width != now.width || wanted.height != now.height) {
            glfwSetWindowSizeLimits(window_, wanted.width, wanted.height, wanted.width, wanted.height);
            glfwSetWindowSize(window_, wanted.width, wanted.height);
        }
        const bool moving = wanted.x != now.x || wanted.y != now.y;
        const int asked_x = wanted.x - shift_x, asked_y = wanted.y - shift_y;
        if (moving) glfwSetWindowPos(window_, asked_x, asked_y);
        wait_for([&] { return client_rect() == wanted; }, PLACING_SECONDS);
        if (moving) {
            const pixel_rect got = client_rect();
            shift_x += got.x - wanted.x;
            shift_y += got.y - wanted.y;
        }
    }
}

void game_window::poll_events() {
    glfwPollEvents();
    end_if_window_destroyed();
}

void game_window::wait_events() {
    glfwWaitEvents();
    end_if_window_destroyed();
}

bool game_window::has_news() const {
    return !events_.input.quiet() || events_.picture_lost || !events_.presses.empty();
}

frame_input game_window::take_input(std::uint32_t clock_ms) {
    frame_input in = events_.input;
    in.clock_ms = clock_ms;
    events_.input = frame_input{};
    return in;
}

bool game_window::take_press(scene_press& p) { return events_.presses.pop(p); }

window_size game_window::framebuffer_size() const {
    window_size size{0, 0};
    glfwGetFramebufferSize(window_, &size.width, &size.height);
    return size;
}

void game_window::flip() { glfwSwapBuffers(window_); }

bool game_window::display_scales() {
    if (!scaling_) {
        scaling_ = std::make_unique<display_scaling>();
        if (scaling_->ready(window_)) {
            g_window_picture = scaling_->window_picture();
            g_missing_picture_error = scaling_->missing_picture_error();
        }
    }
    return scaling_->ready(window_);
}

double game_window::show_scaled(const std::vector<std::uint32_t>& image, window_size drawing, window_size framebuffer,
                                bool wait) {
    return scaling_->show(image, drawing, framebuffer, wait);
}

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
