// The window and input service: one 600 x 800 window (larger on a desktop that scales,
// smaller on a screen too small for it, always of the same shape, and kept on the work
// area) with a double-buffered OpenGL 2.0 context, and the input its events gather for
// the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/frame_input.h"
#include "base/press_queue.h"
#include "desktop/helpers/window_fit.h"

struct GLFWwindow;

namespace nedor {

class display_scaling;

// What the window's event callbacks gather.
struct window_events {
    frame_input input;    // Escape presses and close requests since the last take
    press_queue presses;  // the presses since the last take, in order, each at its place
    int pointer_x = 0;    // the pointer as the last motion left it, in the scene's pixels
    int pointer_y = 0;
    bool pointer_on_scene = false;  // the pointer is on the scene, not on a bar or outside
    bool pointer_stale = true;      // the window moved since: the pointer must be asked for
    bool picture_lost = true;       // the window needs its picture drawn again
    bool minimised = false;
    window_size size{0, 0};  // the window's client area in window pixels
};

class game_window {
public:
    game_window();
    game_window(const game_window&) = delete;
    game_window& operator=(const game_window&) = delete;
    ~game_window();

    // The window opens in three steps, each of which waits on another program (the
    // program's start watch names the one it stops in): the connection to the display;
    // the window with `caption` and its OpenGL 2.0 context, made current; the window shown
    // by the window manager (or minimised by it: the manager has decided) and placed on the
    // work area. The first two give false with a one-line reason: no display, a display
    // that refuses the game (its X authority named), no OpenGL 2.0 (what the display offers
    // named), or GLFW's own words. The placing waits as long as the window manager takes
    // (a player may place the window by hand), asleep until the display says something.
    bool connect(std::string& error);
    bool create(const char* caption, std::string& error);
    void place();

    void poll_events();  // handles the events that have arrived
    void wait_events();  // sleeps until an event arrives, then handles it
    void flip();         // present the back buffer (vsync where the driver allows)
    // Whether the display can show a drawing scaled to the window itself
    // (desktop/window/display_scaling.h); asked of it at the first call.
    bool display_scales();
    // Instead of a flip: `image`, a drawing of `drawing`'s size read back from the renderer,
    // shown scaled to the scene's place in the framebuffer by the display, once
    // display_scales() has said yes; waits until the display has shown the frame before
    // (with `wait`, this one too, and returns how long that took, in ms).
    double show_scaled(const std::vector<std::uint32_t>& image, window_size drawing, window_size framebuffer,
                       bool wait);
    // The framebuffer's size in pixels; the scene takes its largest 3 : 4 place in it.
    window_size framebuffer_size() const;

    // Whether the events have brought something a frame must take besides presses (an
    // Escape press, a close request, a picture to draw again): a still game sleeps on
    // until they have.
    bool has_news() const;

    // What the events gathered since the last take, with the clock's reading for the
    // frame; the counts start again from nothing. The presses are taken apart, one at a
    // time and in the order they were made (false when none is left).
    frame_input take_input(std::uint32_t clock_ms);
    bool take_press(scene_press& p);

    // Whether the window can be seen at all: false while it is minimised or unmapped.
    bool showing() const;
    // True once after the window has lost its picture (exposed, restored, resized, or
    // shown again after being hidden): the next frame must be drawn whatever it holds.
    bool take_picture_lost();

private:
    // How long the window manager gets to place the window or to answer a request, and
    // how many requests it gets, before the window stays where the manager put it.
    static constexpr double PLACING_SECONDS = 0.5;
    static constexpr int PLACING_ROUNDS = 3;
    // While the window manager has not shown the window, how often to look whether it has.
    static constexpr double PLACING_LOOK_SECONDS = 0.5;

    void keep_on_work_area();
    pixel_rect client_rect() const;

    GLFWwindow* window_ = nullptr;
    window_events events_;
    bool glfw_started_ = false;
    std::unique_ptr<display_scaling> scaling_;
};

// Safe in a signal handler: when the display the game is connected to has closed the
// connection, writes the display's line and ends the process with exit code 1; else
// returns. A fault in the OpenGL driver that reads a reply the display never sent is the
// display's loss, not the driver's failure (desktop/program/fatal_signal.h).
void end_if_display_gone();

}  // namespace nedor
