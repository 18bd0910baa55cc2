// The program: start-up in its fixed order, then the frame loop until Escape or a close
// request. Each pass draws and advances one frame, presents it, keeps the pace of 60
// frames a second and only then looks at the exit counters, so the frame in which the
// player asked to leave is still drawn and shown. A start-up failure is one line on
// stderr and exit code 1. No command line arguments are read.
#include <cstdio>
#include <string>

#include "game/constants.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "platform/clock_source.h"
#include "platform/frame_pacer.h"
#include "platform/random_source.h"
#include "platform/window.h"
#include "render/gl_backend.h"
#include "render/gl_setup.h"

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "nedor: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main() {
    using namespace nedor;

    std::string error;
    game_window window;
    if (!window.open(WINDOW_CAPTION, error)) return fail(error);

    gl_resources resources;
    if (!setup_graphics(resources, error)) return fail(error);

    game_state gs;
    steady_millisecond_clock clock;
    start_game_state(gs, clock);

    random_source rng;
    gl_backend gl(resources);
    frame_io io{gl, window.input(), rng, clock};
    frame_pacer pacer;

    for (;;) {
        window.poll_events();
        window.set_viewport();
        run_frame(gs, io);
        window.flip();
        pace_frame(pacer);
        if (exit_requested(window.input())) return 0;
    }
}
