// step_pacer: how many rule steps each animation frame of a browser runs, so that the game
// keeps 60 steps a second from the elapsed time whatever the display's rate. Steps are
// due a fixed 1/60 s apart, each from the one before, so the average rate is exact: a
// 120 Hz or 144 Hz display runs a step every second or so frame, a 30 Hz one two a frame,
// a slow frame is caught up with extra steps. A step counts as due from half a step
// before its time, so the jitter of a 60 Hz display's frame times never turns one step
// a frame into none and then two.
//
// The catch-up is capped, as the desktop pacer's is: a frame runs at most kMaxSteps
// steps, a quarter of a second of the game, so a slow machine whose frames come 100 or
// 200 ms apart still keeps the game's pace. A gap longer than kStallMs (a tab in the
// background receives no animation frames; a suspended machine) is a stall: the frame
// runs one step and the steps start again from its time, so a tab that comes back after a
// minute runs one step, not 3600. (A frame just short of a stall whose due steps pass the
// cap drops the rest.)
#pragma once

namespace nedor {

struct step_pacer {
    static constexpr double kStepMs = 1000.0 / 60.0;
    static constexpr int kMaxSteps = 15;
    static constexpr double kStallMs = 250.0;

    double next_ms = -1;  // when the next step is due; negative before the first frame

    // Called once an animation frame with its time in milliseconds (any monotonic clock);
    // returns the number of steps to run now, 0 to kMaxSteps.
    int steps_due(double now_ms);

    // Forgets the beat: the next frame runs one step and starts the steps from its time
    // (after the loop was paused, for a still game).
    void restart() { next_ms = -1; }
};

}  // namespace nedor
