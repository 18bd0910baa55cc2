#include "program/program.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "base/clock_source.h"
#include "base/frame_input.h"
#include "base/frame_pacer.h"
#include "base/heap_policy.h"
#include "base/random_source.h"
#include "draw/picture_keeper.h"
#include "game/frame.h"
#include "game/game_state.h"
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

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

    // The frame's clock: read from the real one once, at the start of each frame.
    steady_millisecond_clock real_clock;
    manual_clock clock;
    clock.now = real_clock.now_ms();
    game_state gs;
    start_game_state(gs, clock);
    if (watcher != nullptr) watcher->started(clock.now);

    random_source rng;
    picture_keeper picture;
    gl_presenter screen(resources);
    frame_pacer pacer;

    for (;;) {
        const double start = watcher != nullptr ? seconds_now() : 0;
        const input_counters before = window.input();
        window.poll_events();
        clock.now = real_clock.now_ms();
        const frame_input input = input_between(before, window.input(), clock.now);
        frame_io io{picture.begin_frame(), window.input(), rng, clock};
        run_frame(gs, io);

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
            if (watcher != nullptr) flip_start = seconds_now();
            window.flip();
            if (watcher != nullptr) flip_end = seconds_now();
            picture.shown();
            drawn = true;
        }
        if (watcher != nullptr) watcher->frame_done({seconds_now() - start, flip_end - flip_start, drawn, input, &gs});

        pace_frame(pacer);
        if (exit_requested(window.input())) return 0;
    }
}

}  // namespace nedor
