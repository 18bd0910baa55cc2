// The window and input service: one 600 x 800 window with a double-buffered OpenGL 2.0
// context, and the input counters its events fill.
#pragma once

#include <string>

#include "platform/input_counters.h"

struct GLFWwindow;

namespace nedor {

class game_window {
public:
    game_window() = default;
    game_window(const game_window&) = delete;
    game_window& operator=(const game_window&) = delete;
    ~game_window();

    // Opens the window with `caption` and makes its context current; false with a one-line
    // reason when there is no display or no suitable context.
    bool open(const char* caption, std::string& error);

    void poll_events();            // fills the counters and the pointer position
    void set_viewport();           // viewport from the framebuffer size (high-density safe)
    void flip();                   // present the back buffer (vsync where the driver allows)
    input_counters& input() { return input_; }

private:
    GLFWwindow* window_ = nullptr;
    input_counters input_;
    bool glfw_started_ = false;
};

}  // namespace nedor
