// Hidden 600 x 800 windows with an OpenGL 2.0 context on the X server in $DISPLAY, for the
// tests, tools and benchmarks that draw the game's pictures off the screen, and the
// read-back of what they drew.
#pragma once

#include <vector>

struct GLFWwindow;

namespace nedor {

// Opens a hidden, fixed-size, double-buffered 600 x 800 window with an OpenGL 2.0 context
// (GLFW must be initialised), makes its context current and sets the viewport to the
// whole window. nullptr when the display offers none.
GLFWwindow* open_hidden_gl_window(const char* title);

// Finishes drawing and reads the whole back buffer of the current context, RGBA, rows from
// the bottom.
std::vector<unsigned char> read_back_pixels();

}  // namespace nedor
