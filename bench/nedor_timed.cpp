// The real game with a watch on its frame loop, for the measuring scripts.
//   nedor_timed                after the game ends, one line per frame on stdout:
//                              "seconds-since-start work-ms drawn(0/1) flip-ms"
//                              (bench/play_phases.py plays it as a player would)
//   nedor_timed --first-frame  the moment the first frame has been presented, one line
//                              "first_frame <monotonic seconds> rss_anon_kb <n> hwm_kb <n>"
//                              and the process ends at once (bench/startup_memory.py)
//   nedor_timed --quads        as nedor_timed, every quad drawn whole
//   nedor_timed --shapes       as nedor_timed, the lights cut to their shapes
//                              (bench/play_phases.py --beside plays the two side by side)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "process_memory.h"
#include "desktop/program/program.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: nedor_timed [--first-frame | --quads | --shapes]\n");
        return 0;
    }
    const bool quads = argc > 1 && std::strcmp(argv[1], "--quads") == 0;
    const bool shapes = argc > 1 && std::strcmp(argv[1], "--shapes") == 0;
    if (argc > 1 && !quads && !shapes && std::strcmp(argv[1], "--first-frame") != 0) {
        std::fprintf(stderr, "nedor_timed: unknown argument '%s' (--first-frame, --quads, --shapes or --help)\n",
                     argv[1]);
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) {
        first_frame watch;
        return nedor::run_program(&watch);
    }
    recorder watch;
    const int code = nedor::run_program(&watch, quads ? 0 : shapes ? nedor::kLightSides : nedor::kDesktopLightSides);
    for (const frame_line& l : watch.lines)
        std::printf("%.4f %.3f %d %.3f\n", l.at, l.work_ms, l.drawn ? 1 : 0, l.flip_ms);
    return code;
}
