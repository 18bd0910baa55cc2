// The program: start-up in its fixed order, then the frame loop until Escape or a close
// request. Each pass advances the game by one frame, brings the frame's drawing to the
// screen, keeps the pace of 60 frames a second and only then looks at the exit counters,
// so the frame in which the player asked to leave is still drawn and shown. A frame whose
// picture is the one already on the screen is not drawn again, and nothing is drawn while
// the window cannot be seen; the game still steps 60 times a second. Each frame reads the
// clock once and takes its input as one value (frame_input), so a game can be recorded
// and played again.
#pragma once

#include <nedor_version.h>

#include "base/frame_input.h"

namespace nedor {

struct game_state;

// The window's caption, "nedOr v" and the version.
constexpr const char* WINDOW_CAPTION = NEDOR_CAPTION;

// What one pass of the loop did, for a measuring tool that watches the loop.
struct frame_report {
    double work_seconds;  // from the start of the pass to the pacing sleep
    double flip_seconds;  // of which presenting the drawn frame (the driver finishes it)
    bool drawn;           // the frame was drawn and presented
    frame_input input;    // what reached the frame from outside
    const game_state* state;  // the game after the frame
};

struct frame_watcher {
    virtual ~frame_watcher() = default;
    // Before the first frame: the clock's reading the game started from.
    virtual void started(std::uint32_t /*clock_ms*/) {}
    virtual void frame_done(const frame_report& report) = 0;
};

// Runs the game; returns the process's exit code: 0 after Escape or a close request, 1
// after a start-up failure, which is reported as one line on stderr.
int run_program(frame_watcher* watcher = nullptr);

}  // namespace nedor
