// nedor_press_frames: the real game, which prints when it ends one line for each frame
// that was handed a press or acted on one: "frame <n> given <presses the window handed
// the driver before the step> acted <0 or 1: the step's input held a press>".
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/game_driver.h"
#include "desktop/program/program.h"

namespace {

struct press_line {
    long frame;
    int given;
    bool acted;
};

struct watcher final : nedor::frame_watcher {
    long frames = 0;
    std::vector<press_line> lines;
    void frame_done(const nedor::frame_report& r) override {
        const bool acted = r.game->last_input().left_presses > 0;
        if (r.presses_given > 0 || acted) lines.push_back({frames, r.presses_given, acted});
        ++frames;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0;
        std::fprintf(help ? stdout : stderr, "usage: nedor_press_frames\n");
        return help ? 0 : 2;
    }
    watcher watch;
    const int code = nedor::run_program(&watch);
    for (const press_line& l : watch.lines) std::printf("frame %ld given %d acted %d\n", l.frame, l.given, l.acted);
    std::printf("frames %ld\n", watch.frames);
    return code;
}
