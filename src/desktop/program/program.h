// The program: start-up in its fixed order, then the frame loop until Escape or a close
// request. The loop keeps only what is its own: it polls the window, hands the game driver
// (game/game_driver.h) the presses in the order they were made, reads the clock once and
// gives the driver the frame's input as one value (a step takes one press); it
// presents the picture the driver hands out, if any, and only then acts on the exit test,
// so the frame in which the player asked to leave is still shown, and keeps the pace of
// 60 frames a second: where the renderer cannot draw the window's pixels in a step's time
// the scene is drawn into fewer and scaled to the window (desktop/helpers/drawing_size.h).
// Nothing is drawn while the window cannot be seen. When the game is
// still (game_driver::still(): no press waits either) the loop sleeps instead of stepping,
// until the window's events bring what a frame must take (a press, an Escape press, a close
// request, a picture to draw again). A game can be recorded from here and played again
// headless. The program makes sure of its standard streams first
// (desktop/program/standard_streams.h). A start that stops on its way to the first frame
// ends the program with a line of its own (desktop/program/start_watch.h).
#pragma once

#include <cstdint>
#include <optional>

#include <nedor_version.h>

#include "base/window_size.h"
#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/scaled_drawing.h"

namespace nedor {

class game_driver;

// The window's caption, "nedOr v" and the version.
constexpr const char* WINDOW_CAPTION = NEDOR_CAPTION;

// What one pass of the loop did, for a measuring tool that watches the loop.
struct frame_report {
    double work_seconds;      // from the start of the pass to the pacing sleep
    double flip_seconds;      // of which presenting the drawn frame (the driver finishes it)
    bool drawn;               // the frame was drawn and presented
    window_size drawing;      // the size it was drawn at (desktop/helpers/drawing_size.h)
    bool by_display;          // drawn smaller and scaled by the display (desktop/helpers/scale_choice.h)
    bool still;               // the game is still: the loop now waits for an event
    int presses_given;        // presses the window handed the driver this pass, before the step
    const game_driver* game;  // after the frame: its input (last_input) and its state
};

struct frame_watcher {
    virtual ~frame_watcher() = default;
    // Before the first frame: the clock's reading the game started from.
    virtual void started(std::uint32_t /*clock_ms*/) {}
    virtual void frame_done(const frame_report& report) = 0;
};

// Runs the game; returns the process's exit code: 0 after Escape or a close request, 1
// after a start-up failure, which is reported as one line on stderr. `light_sides` is the
// presenter's light polygon (desktop/opengl/gl_presenter.h), and `way` how a drawing smaller
// than the window is scaled to it (desktop/opengl/scaled_drawing.h; the way the context
// offers when none is given), for the measuring tools that play two ways side by side.
int run_program(frame_watcher* watcher = nullptr, int light_sides = kDesktopLightSides,
                std::optional<scale_way> way = std::nullopt);

}  // namespace nedor
