// nedor_drawing_sizes: the real game, which prints a line whenever it draws a frame at
// another size than the frame it drew before, or scales it another way, at once:
// "<seconds since its first frame> <width> <height> <renderer|display>" (the frame
// budget's drawing size, desktop/helpers/drawing_size.h, and who scaled a smaller drawing to
// the window, desktop/helpers/scale_choice.h: the renderer at full size).
#include <chrono>
#include <cstdio>
#include <cstring>

#include "desktop/program/program.h"

namespace {

struct watcher final : nedor::frame_watcher {
    std::chrono::steady_clock::time_point first;
    nedor::window_size last{0, 0};
    bool last_by_display = false;
    void frame_done(const nedor::frame_report& r) override {
        if (!r.drawn) return;
        const auto now = std::chrono::steady_clock::now();
        if (last.width == 0) first = now;
        const double at = std::chrono::duration<double>(now - first).count();
        if (r.drawing.width != last.width || r.drawing.height != last.height || r.by_display != last_by_display) {
            last = r.drawing;
            last_by_display = r.by_display;
            std::printf("%.3f %d %d %s\n", at, last.width, last.height, r.by_display ? "display" : "renderer");
            std::fflush(stdout);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0;
        std::fprintf(help ? stdout : stderr, "usage: nedor_drawing_sizes\n");
        return help ? 0 : 2;
    }
    watcher watch;
    return nedor::run_program(&watch);
}
