// frame_input: everything that reaches one frame from outside, as one value: the left
// press the frame takes, with the place it went down (the game driver gives a step one
// press at most, the oldest waiting: game/game_driver.h), the Escape presses and close
// requests since the frame before, and the millisecond clock, read once for the frame. A
// game is the sequence of its frames' inputs: recorded, it plays again the same, bit for
// bit.
//
// untaken_input: what has reached the game and no step has taken yet. It is part of the
// game's state; each step that reads presses takes all that wait, and a count nobody
// takes stays for a later frame.
#pragma once

#include <cstdint>

namespace nedor {

struct frame_input {
    std::int32_t left_presses = 0;  // 1 when the frame takes a press (the driver gives one at most)
    std::int32_t press_x = 0;       // where it went down, in the scene's pixels
    std::int32_t press_y = 0;
    std::int32_t escape_presses = 0;
    std::int32_t close_requests = 0;
    std::uint32_t clock_ms = 0;  // the millisecond clock, read once for the frame

    // No press, no key, no close request: nothing but the clock.
    bool quiet() const { return left_presses == 0 && escape_presses == 0 && close_requests == 0; }

    bool operator==(const frame_input& o) const {
        return left_presses == o.left_presses && press_x == o.press_x && press_y == o.press_y &&
               escape_presses == o.escape_presses && close_requests == o.close_requests && clock_ms == o.clock_ms;
    }
    bool operator!=(const frame_input& o) const { return !(*this == o); }
};

struct untaken_input {
    std::int32_t left_presses = 0;
    std::int32_t press_x = 0;  // where the last of them went down
    std::int32_t press_y = 0;
    std::int32_t escape_presses = 0;
    std::int32_t close_requests = 0;

    // A frame's input arrives: the counts add up; a new press's place is the place.
    void add(const frame_input& in) {
        if (in.left_presses > 0) {
            press_x = in.press_x;
            press_y = in.press_y;
        }
        left_presses += in.left_presses;
        escape_presses += in.escape_presses;
        close_requests += in.close_requests;
    }

    // Each returns the count and clears it; a second take in the same frame sees none.
    int take_left_presses() { return take(left_presses); }
    int take_escape_presses() { return take(escape_presses); }
    int take_close_requests() { return take(close_requests); }

private:
    static int take(std::int32_t& counter) {
        const int n = counter;
        counter = 0;
        return n;
    }
};

}  // namespace nedor
