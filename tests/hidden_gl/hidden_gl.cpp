/*
 * Creates invisible GLFW windows to draw into and copies what was drawn back to memory, the
 * read-back working on whichever context is current.
 */
#include "hidden_gl.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstddef>

#include "values/constants.h"

namespace nedor {

GLFWwindow* open_hidden_gl_window(const char* title) {
    // GLFW keeps hints from one window to the next, so they are reset before these are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(SCREEN_WIDTH, SCREEN_HEIGHT, title, nullptr, nullptr);
    if (window == nullptr) return nullptr;
    glfwMakeContextCurrent(window);
    glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    return window;
}

std::vector<unsigned char> read_back_pixels() {
    glFinish();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The picture must be read before any buffer swap, which leaves the back buffer's contents
    // undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace nedor
