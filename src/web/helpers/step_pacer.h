// step_pacer: how many rule steps each animation frame of a browser runs, so that the game
// keeps 60 steps a second whatever the display's rate. Steps are due 1/60 s apart, each
// from the one before, and count as due from half a step early, so a 60 Hz display's
// jitter never gives a frame none and the next two.
//
// Slow frames keep real time up to kMaxSteps a frame; the backlog beyond that is dropped,
// so the game slows down smoothly as frames get slower (frames of 300 ms run 50 steps a
// second, of 400 ms 37, of a second 15) instead of falling into slow motion. A pause is
// not a slow frame: the page says when it was hidden or frozen, and restart() then starts
// the beat again from the next frame, with no burst of steps for the time away.
#pragma once

namespace nedor {

struct step_pacer {
    static constexpr double kStepMs = 1000.0 / 60.0;
    static constexpr int kMaxSteps = 15;

    double next_ms = -1;  // when the next step is due; negative before the first frame

    // Called once an animation frame with its time in milliseconds (any monotonic clock);
    // returns the number of steps to run now, 0 to kMaxSteps.
    int steps_due(double now_ms);

    // Forgets the beat: the next frame runs one step and starts the steps from its time
    // (after a pause: the loop stopped for a still game, the page hidden or frozen).
    void restart() { next_ms = -1; }
};

}  // namespace nedor
