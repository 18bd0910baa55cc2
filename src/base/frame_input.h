// frame_input: everything that reaches one frame from outside, as one value: where the
// pointer is, what the window counted since the frame before (left presses, Escape
// presses, close requests) and the clock's one reading for the frame. A game is the
// sequence of its frames' inputs: recorded, it plays again the same, bit for bit.
#pragma once

#include <cstdint>

#include "base/clock_source.h"
#include "base/input_counters.h"

namespace nedor {

struct frame_input {
    std::int32_t pointer_x = 0;  // in the scene's pixels
    std::int32_t pointer_y = 0;
    std::int32_t left_presses = 0;  // counted since the frame before
    std::int32_t escape_presses = 0;
    std::int32_t close_requests = 0;
    std::uint32_t clock_ms = 0;  // the millisecond clock, read once for the frame

    bool operator==(const frame_input& o) const {
        return pointer_x == o.pointer_x && pointer_y == o.pointer_y && left_presses == o.left_presses &&
               escape_presses == o.escape_presses && close_requests == o.close_requests && clock_ms == o.clock_ms;
    }
};

// The input of a frame whose counters stood at `before` when the last frame ended and at
// `now` when this one begins.
inline frame_input input_between(const input_counters& before, const input_counters& now, std::uint32_t clock_ms) {
    frame_input in;
    in.pointer_x = now.pointer_x;
    in.pointer_y = now.pointer_y;
    in.left_presses = now.left_presses - before.left_presses;
    in.escape_presses = now.escape_presses - before.escape_presses;
    in.close_requests = now.close_requests - before.close_requests;
    in.clock_ms = clock_ms;
    return in;
}

// Brings a frame's input in as the window and the clock did: the counts are added to what
// earlier frames left untaken, the pointer and the clock are set.
inline void apply_input(const frame_input& in, input_counters& counters, manual_clock& clock) {
    counters.pointer_x = in.pointer_x;
    counters.pointer_y = in.pointer_y;
    counters.left_presses += in.left_presses;
    counters.escape_presses += in.escape_presses;
    counters.close_requests += in.close_requests;
    clock.now = in.clock_ms;
}

}  // namespace nedor
