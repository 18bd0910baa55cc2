// frame_pacer: keeps the game at 60 steps a second whatever the display does. The flip
// waits for the retrace where vsync works; where it returns early (no vsync, or a display
// faster than 60 Hz) the loop sleeps until the frame's deadline. Deadlines are spaced a
// fixed 1/60 s apart, each from the previous deadline, so the average rate is exact; after
// a stall (a dragged window, a suspended machine) the deadlines restart from now instead
// of rushing through catch-up frames.
#pragma once

namespace nedor {

struct frame_pacer {
    static constexpr double kPeriod = 1.0 / 60.0;  // seconds per frame
    static constexpr double kStall = 0.25;         // seconds behind that count as a stall

    double deadline = -1;  // seconds on the monotonic clock; negative before the first frame

    // Called after each flip with the monotonic time in seconds; returns how long to sleep.
    double wait_after_flip(double now);

    // After the loop slept through a still spell: the next frame sets the beat anew.
    void restart() { deadline = -1; }
};

// The monotonic clock in seconds, from an arbitrary start.
double monotonic_seconds();

// The real loop's use of the pacer: monotonic clock and sleep, never a busy wait.
void pace_frame(frame_pacer& pacer);

}  // namespace nedor
