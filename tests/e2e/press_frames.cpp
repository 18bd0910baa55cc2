// nedor_press_frames: the real game, which prints a line for each frame that was handed a
// press or acted on one, as the frame ends: "frame <n> given <presses the window handed the
// driver before the step> acted <0 or 1: the step's input held a press>"; and when it
// ends, "frames <n>".
#include <cstdio>
#include <cstring>

#include "game/game_driver.h"
#include "desktop/program/program.h"

namespace {

struct watcher final : nedor::frame_watcher {
    long frames = 0;
    void frame_done(const nedor::frame_report& r) override {
        const bool acted = r.game->last_input().left_presses > 0;
        if (r.presses_given > 0 || acted) {
            std::printf("frame %ld given %d acted %d\n", frames, r.presses_given, acted ? 1 : 0);
            std::fflush(stdout);
        }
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
    std::printf("frames %ld\n", watch.frames);
    return code;
}
