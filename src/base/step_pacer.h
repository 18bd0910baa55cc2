// step_pacer: how many rule steps each animation frame of a browser runs, so that the game
// keeps 60 steps a second whatever the display's rate. Steps are due 1/60 s apart, each
// from the one before, and count as due from half a step early, so a 60 Hz display's
// jitter never gives a frame none and the next two. A frame runs at most kMaxSteps; a gap
// longer than kStallMs (a tab in the background, a suspended machine) runs one step and
// starts the beat again.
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
