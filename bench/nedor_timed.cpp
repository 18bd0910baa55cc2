// The real game with a watch on its loop: after the game ends, one line per frame on
// stdout, "seconds-since-start work-milliseconds drawn(0/1) flip-milliseconds". Driven by
// bench/play_phases.py, which plays it as a player would and sums the lines up per phase.
#include <chrono>
#include <cstdio>
#include <vector>

#include "program/program.h"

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
        if (lines.size() < lines.capacity()) lines.push_back({at - r.work_seconds, r.work_seconds * 1e3, r.flip_seconds * 1e3, r.drawn});
    }
};

}  // namespace

int main() {
    recorder watch;
    const int code = nedor::run_program(&watch);
    for (const frame_line& l : watch.lines) std::printf("%.4f %.3f %d %.3f\n", l.at, l.work_ms, l.drawn ? 1 : 0, l.flip_ms);
    return code;
}
