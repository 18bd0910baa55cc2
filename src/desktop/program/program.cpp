#include "desktop/program/program.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/frame_budget.h"
#include "base/frame_input.h"
#include "desktop/helpers/drawing_size.h"
#include "desktop/helpers/frame_pacer.h"
#include "desktop/helpers/heap_policy.h"
#include "desktop/helpers/scale_choice.h"
#include "game/game_driver.h"
#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/gl_setup.h"
#include "desktop/opengl/scaled_drawing.h"
#include "desktop/program/fatal_signal.h"
#include "desktop/program/standard_streams.h"
#include "desktop/program/start_watch.h"
#include "desktop/window/window.h"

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

// The window's presses, handed to the driver in the order they were made; how many it took.
int hand_presses(game_window& window, game_driver& game) {
    int given = 0;
    for (scene_press p; window.take_press(p);) given += game.press(p.x, p.y) ? 1 : 0;
    return given;
}

}  // namespace

int run_program(frame_watcher* watcher, int light_sides, std::optional<scale_way> way) {
    keep_standard_streams();
    report_fatal_signals(end_if_display_gone);
    keep_freed_memory();

    start_watch watch;
    std::string error;
    game_window window;
    if (!window.connect(error)) return fail(error);
    watch.waiting_for(start_wait::window);
    if (!window.create(WINDOW_CAPTION, error)) return fail(error);
    watch.waiting_for(start_wait::placing);
    window.place();

    watch.waiting_for(start_wait::graphics);
    gl_resources resources;
    if (!setup_graphics(resources, error)) return fail(error);

    watch.waiting_for(start_wait::first_frame);
    const std::uint32_t start = clock_ms();
    game_driver game(start);
    if (watcher != nullptr) watcher->started(start);

    gl_presenter screen(resources, light_sides);
    scaled_drawing drawing(way.value_or(offered_scale_way()));
    frame_budget budget(kDesktopBudget);
    scale_choice choice;
    std::vector<std::uint32_t> image;  // a smaller drawing read back, for the display to scale
    frame_pacer pacer;

    for (bool first = true;; first = false) {
        // A still game sleeps until the events bring what a frame must take: a press for
        // the driver, an Escape press, a close request, a picture to draw again.
        int presses_given = 0;
        while (game.still() && !window.has_news()) {
            window.wait_events();
            presses_given += hand_presses(window, game);
            pacer.restart();
            budget.forget();
        }
        const double pass_start = monotonic_seconds();
        window.poll_events();
        presses_given += hand_presses(window, game);
        const step_result result = game.step(window.take_input(clock_ms()));

        if (window.take_picture_lost()) game.lose_picture();
        bool drawn = false, by_display = false;
        double flip_start = 0, flip_end = 0;
        window_size drawn_size{0, 0};
        // Whether the window can be seen costs a question to the display: it is asked only
        // when there is something to draw. A hidden window has lost its picture; showing
        // it again (an expose) asks for the picture anyway.
        if (const draw_batches* picture = game.picture_to_present()) {
            if (!window.showing()) {
                game.lose_picture();
                budget.forget();  // a hidden window's passes are no frames
            } else {
                // The scene at the size the frame budget allows (desktop/helpers/drawing_size.h),
                // a smaller drawing scaled by the renderer or the display, whichever measured
                // cheaper (desktop/helpers/scale_choice.h); the frame's time runs from the
                // pass's start to the renderer's end of it, or to the display's taking it.
                const window_size framebuffer = window.framebuffer_size();
                const pixel_rect scene = scene_in_window(framebuffer);
                drawn_size = drawing_size({scene.width, scene.height}, budget.ceiling());
                const bool smaller =
                    drawn_size.width > 0 && (drawn_size.width < scene.width || drawn_size.height < scene.height);
                scale_plan plan{scaler::renderer, false, false};
                if (smaller) {
                    plan = choice.plan({scene.width, scene.height}, drawn_size);
                    if (plan.by == scaler::display && !window.display_scales()) {
                        choice.no_display();
                        plan = choice.plan({scene.width, scene.height}, drawn_size);
                    }
                }
                by_display = plan.by == scaler::display;
                drawing.begin(framebuffer, drawn_size);
                screen.draw(*picture);
                const double scaling_ms = by_display
                                              ? drawing.end_read_back(image, plan.timed) +
                                                    window.show_scaled(image, drawn_size, framebuffer, plan.trial)
                                              : drawing.end(plan.timed);
                if (smaller) choice.took(scaling_ms);
                budget.frame((monotonic_seconds() - pass_start) * 1000,
                             static_cast<long>(drawn_size.width) * drawn_size.height,
                             static_cast<long>(scene.width) * scene.height);
                if (!by_display) {
                    if (watcher != nullptr) flip_start = monotonic_seconds();
                    window.flip();
                    if (watcher != nullptr) flip_end = monotonic_seconds();
                }
                game.presented();
                drawn = true;
            }
        }
        // The first frame is done (drawn and shown, or not drawn for a window that cannot
        // be seen): the start is over.
        if (first) watch.finish();
        if (watcher != nullptr)
            watcher->frame_done({monotonic_seconds() - pass_start, flip_end - flip_start, drawn, drawn_size, by_display,
                                 result.still, presses_given, &game});

        if (result.exit) return 0;
        if (!result.still) pace_frame(pacer);
    }
}

}  // namespace nedor
