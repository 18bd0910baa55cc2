// The real game with a watch on its frame loop, for the measuring scripts.
//   nedor_timed                after the game ends, one line per frame on stdout:
//                              "seconds-since-start work-ms drawn(0/1) flip-ms"
//                              (bench/play_phases.py plays it as a player would)
//   nedor_timed --first-frame  the moment the first frame has been presented, one line
//                              "first_frame <monotonic seconds> rss_anon_kb <n> hwm_kb <n>"
//                              and the process ends at once (bench/startup_memory.py)
//   nedor_timed --fill         the opening board's fill: the click that starts the game
//                              (the one press the process is given) to the step after
//                              which the board is full and at rest; one line
//                              "fill <seconds> steps <n> drawn <n> drawing_pixels_median
//                              <n>" and the process ends at once
//                              (bench/pace_bench.py, which also builds it on the game
//                              before its drawing size had a budget: that reports 0)
//   nedor_timed --quads        as nedor_timed, every quad drawn whole
//   nedor_timed --shapes       as nedor_timed, the lights cut to their shapes
//                              (bench/play_phases.py --beside plays the two side by side)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "process_memory.h"
#include "desktop/program/program.h"
#include "game/board.h"
#include "game/game_driver.h"

namespace {

struct frame_line {
    double at, work_ms, flip_ms;
    bool drawn;
};

struct recorder final : nedor::frame_watcher {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::vector<frame_line> lines;
    recorder() { lines.reserve(1 << 20); }
    void frame_done(const nedor::frame_report& r) override {
        const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (lines.size() < lines.capacity())
            lines.push_back({at - r.work_seconds, r.work_seconds * 1e3, r.flip_seconds * 1e3, r.drawn});
    }
};

struct first_frame final : nedor::frame_watcher {
    void frame_done(const nedor::frame_report& r) override {
        if (!r.drawn) return;
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        const nedor::bench::process_memory m = nedor::bench::read_process_memory();
        std::printf("first_frame %.6f rss_anon_kb %ld hwm_kb %ld\n", now, m.rss_anon_kb, m.hwm_kb);
        std::fflush(stdout);
        _exit(0);
    }
};

// The fill begins with the pass whose step takes the click that leaves the title (the
// step runs in it) and ends after the pass whose step leaves the board full and at rest.
// The pixels a frame was drawn in; 0 from a build whose report has no drawing size (the
// game before its drawing followed a budget, which bench/pace_bench.py measures beside).
template <class Report> auto drawing_pixels(const Report& r, int) -> decltype(r.drawing.width, long()) {
    return static_cast<long>(r.drawing.width) * r.drawing.height;
}
template <class Report> long drawing_pixels(const Report&, long) { return 0; }

// Each drawn frame's size counts toward the median of the pixels drawn.
struct fill_watch final : nedor::frame_watcher {
    double began = -1;
    int steps = 0;
    std::vector<long> drawn_pixels;
    fill_watch() { drawn_pixels.reserve(1 << 16); }
    void frame_done(const nedor::frame_report& r) override {
        const nedor::game_state& gs = r.game->state();
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (began < 0) {
            if (gs.title_mode) return;
            began = now - r.work_seconds;
        }
        ++steps;
        if (r.drawn && drawn_pixels.size() < drawn_pixels.capacity()) drawn_pixels.push_back(drawing_pixels(r, 0));
        if (gs.spawn_active || !nedor::board_at_rest(gs)) return;
        std::sort(drawn_pixels.begin(), drawn_pixels.end());
        const long median = drawn_pixels.empty() ? 0 : drawn_pixels[drawn_pixels.size() / 2];
        std::printf("fill %.4f steps %d drawn %zu drawing_pixels_median %ld\n", now - began, steps, drawn_pixels.size(),
                    median);
        std::fflush(stdout);
        _exit(0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: nedor_timed [--first-frame | --fill | --quads | --shapes]\n");
        return 0;
    }
    const bool quads = argc > 1 && std::strcmp(argv[1], "--quads") == 0;
    const bool shapes = argc > 1 && std::strcmp(argv[1], "--shapes") == 0;
    const bool fill = argc > 1 && std::strcmp(argv[1], "--fill") == 0;
    if (argc > 1 && !quads && !shapes && !fill && std::strcmp(argv[1], "--first-frame") != 0) {
        std::fprintf(stderr,
                     "nedor_timed: unknown argument '%s' (--first-frame, --fill, --quads, --shapes or --help)\n",
                     argv[1]);
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) {
        first_frame watch;
        return nedor::run_program(&watch);
    }
    if (fill) {
        fill_watch watch;
        return nedor::run_program(&watch);
    }
    recorder watch;
    const int code = nedor::run_program(&watch, quads ? 0 : shapes ? nedor::kLightSides : nedor::kDesktopLightSides);
    for (const frame_line& l : watch.lines)
        std::printf("%.4f %.3f %d %.3f\n", l.at, l.work_ms, l.drawn ? 1 : 0, l.flip_ms);
    return code;
}
