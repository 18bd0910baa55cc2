// The ways of drawing a frame into a window larger than its drawing
// (desktop/opengl/scaled_drawing.h), in a window of the size given on the X server in
// DISPLAY: the board-filling scene's frames (tests/scenes) drawn by the presenter and shown,
// each with the flip and waited for, as the game draws them:
//   full        at the window's own size, straight into it;
//   blit WxH    at W x H in a framebuffer object, scaled to the window by glBlitFramebuffer;
//   copy WxH    at W x H in the back buffer's corner, copied into a texture and drawn over
//               the window as one quad: what a plain OpenGL 2.0 context allows;
//   display WxH at W x H in a framebuffer object, read back and scaled to the window by the
//               X server (desktop/window/display_scaling.h), no flip: each frame sent once the
//               server has shown the one before, as the game sends them.
// The ways take turns, a pass over the scene each, for five passes; milliseconds a frame,
// the median and the 95th percentile over every frame of every pass. With EVERY, every
// EVERY-th frame of the scene alone (for a slow renderer).
//
//     nedor_scale_bench WIDTH HEIGHT [EVERY]
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/gl_setup.h"
#include "desktop/opengl/scaled_drawing.h"
#include "desktop/window/display_scaling.h"
#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "scenes.h"

namespace {

constexpr int kPasses = 5;

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct way {
    std::string name;
    nedor::scale_way scale;
    bool by_display;
    nedor::window_size drawing;
    std::vector<double> ms;
};

double at(std::vector<double> v, double share) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: nedor_scale_bench WIDTH HEIGHT [EVERY]\n");
        return 0;
    }
    const bool sized = argc == 3 || argc == 4;
    const int width = sized ? std::atoi(argv[1]) : 0, height = sized ? std::atoi(argv[2]) : 0;
    const int every = argc == 4 ? std::atoi(argv[3]) : 1;
    if (width < 300 || height < 400 || width * 4 != height * 3 || every < 1) {
        std::fprintf(stderr, "nedor_scale_bench: WIDTH HEIGHT [EVERY], a 3 : 4 window of 300 x 400 or more\n");
        return 2;
    }
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "nedor_scale_bench: no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "nedor scale bench", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "nedor_scale_bench: no %d x %d window with OpenGL 2.0\n", width, height);
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    nedor::gl_resources resources;
    std::string error;
    if (!nedor::setup_graphics(resources, error)) {
        std::fprintf(stderr, "nedor_scale_bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<nedor::draw_batches> frames;
    nedor::batching_backend batcher;
    for (const nedor::scenes::scene& s : nedor::scenes::record_scenes())
        if (s.name == "fill")
            for (std::size_t f = 0; f < s.frames.size(); f += static_cast<std::size_t>(every)) {
                frames.emplace_back();
                batcher.begin_frame(frames.back());
                nedor::replay(s.frames[f], batcher);
            }

    const nedor::window_size full{width, height};
    std::vector<way> ways{{"full", nedor::scale_way::blit, false, full, {}}};
    auto display = std::make_unique<nedor::display_scaling>();  // it goes before the window
    const bool display_scales = display->ready(window);
    for (const nedor::window_size drawing : {nedor::window_size{600, 800}, nedor::window_size{300, 400}}) {
        // Only drawings smaller than the window are scaled (a drawing of the window's size is
        // the whole window's way).
        if (drawing.width >= width) continue;
        const std::string size = std::to_string(drawing.width) + "x" + std::to_string(drawing.height);
        ways.push_back({"blit " + size, nedor::scale_way::blit, false, drawing, {}});
        ways.push_back({"copy " + size, nedor::scale_way::copy, false, drawing, {}});
        if (display_scales) ways.push_back({"display " + size, nedor::scale_way::blit, true, drawing, {}});
    }
    if (!display_scales) std::printf("(the display cannot scale: no display ways)\n");
    std::vector<std::uint32_t> image;
    nedor::gl_presenter screen(resources);
    std::vector<nedor::scaled_drawing> drawings;
    for (const way& w : ways) drawings.emplace_back(w.scale);
    for (int pass = -1; pass < kPasses; ++pass) {  // the first pass compiles what the driver needs
        for (std::size_t i = 0; i < ways.size(); ++i) {
            for (const nedor::draw_batches& frame : frames) {
                const double begin = now_ms();
                drawings[i].begin(full, ways[i].drawing);
                screen.draw(frame);
                if (ways[i].by_display) {
                    drawings[i].end_read_back(image);
                    display->show(image, ways[i].drawing, full, false);
                } else {
                    drawings[i].end();
                    glfwSwapBuffers(window);
                }
                if (pass >= 0) ways[i].ms.push_back(now_ms() - begin);
            }
        }
    }
    std::printf("%d x %d window, %zu frames of the board filling, %d passes: ms a frame with its flip\n", width, height,
                frames.size(), kPasses);
    std::printf("%-15s %8s %8s\n", "way", "median", "p95");
    for (std::size_t i = 0; i < ways.size(); ++i)
        std::printf("%-15s %8.2f %8.2f%s\n", ways[i].name.c_str(), at(ways[i].ms, 0.5), at(ways[i].ms, 0.95),
                    drawings[i].way() == ways[i].scale ? "" : "  (the blit's framebuffer was refused: copied)");
    display.reset();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
