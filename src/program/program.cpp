#include "program/program.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "base/frame_input.h"
#include "base/frame_pacer.h"
#include "base/heap_policy.h"
#include "draw/picture_keeper.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "game/still_watch.h"
#include "opengl/gl_presenter.h"
#include "opengl/gl_setup.h"
#include "program/fatal_signal.h"
#include "window/window.h"

namespace nedor {

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "nedor: %s\n", what.c_str());
    return 1;
}

// The game's millisecond clock: the monotonic clock since an arbitrary start, in 32 bits
// (the game uses only differences, so it may wrap).
std::uint32_t clock_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

int run_program(frame_watcher* watcher) {
    report_fatal_signals();
    keep_freed_memory();

    std::string error;
    game_window window;
    if (!window.open(WINDOW_CAPTION, error)) return fail(error);

    gl_resources resources;
    if (!setup_graphics(resources, error)) return fail(error);

    game_state gs;
    const std::uint32_t start = clock_ms();
    start_game_state(gs, start);
    if (watcher != nullptr) watcher->started(start);

    picture_keeper picture;
    gl_presenter screen(resources);
    frame_pacer pacer;
    still_watch stillness;
    bool still = false;

    for (;;) {
        if (still) {
            window.wait_events();  // nothing would change until something happens
            pacer.restart();
        }
        const double begin = watcher != nullptr ? monotonic_seconds() : 0;
        window.poll_events();
        const frame_input input = window.take_input(clock_ms());
        const frame_outcome outcome = run_frame(gs, input, picture.begin_frame());
        still = stillness.after_frame(gs, input);

        if (window.take_picture_lost()) picture.lose_picture();
        bool drawn = false;
        double flip_start = 0, flip_end = 0;
        // Whether the window can be seen costs a question to the display: it is asked only
        // when there is something to draw. A hidden window has lost its picture; showing
        // it again (an expose) asks for the picture anyway.
        if (picture.needs_drawing() && !window.showing()) {
            picture.lose_picture();
        } else if (picture.needs_drawing()) {
            window.set_viewport();
            screen.draw(picture.frame());
            if (watcher != nullptr) flip_start = monotonic_seconds();
            window.flip();
            if (watcher != nullptr) flip_end = monotonic_seconds();
            picture.shown();
            drawn = true;
        }
        if (watcher != nullptr) watcher->frame_done({monotonic_seconds() - begin, flip_end - flip_start, drawn, still, input, &gs});

        if (outcome.exit) return 0;
        if (!still) pace_frame(pacer);
    }
}

}  // namespace nedor
