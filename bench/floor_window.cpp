// The floor for the start-up and memory figures: what the game's own stack costs before
// the game does anything. It opens the same 600 x 800 GLFW window with an OpenGL 2.0
// context as the game (same hints), loads the entry points with GLEW, clears the window
// once and presents it; then prints the same line as `nedor_timed --first-frame` and ends.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "process_memory.h"

int main() {
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "floor_window: no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    GLFWwindow* window = glfwCreateWindow(600, 800, "floor", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "floor_window: no OpenGL 2.0 window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    glewExperimental = GL_TRUE;
    glewInit();
    glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const nedor::bench::process_memory m = nedor::bench::read_process_memory();
    std::printf("first_frame %.6f rss_anon_kb %ld hwm_kb %ld\n", now, m.rss_anon_kb, m.hwm_kb);
    std::fflush(stdout);
    _exit(0);
}
