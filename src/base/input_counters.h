// input_counters: what the window service tells the game. The service adds to the
// counters as events arrive; the game reads a counter with its take_ function, which
// returns the count and clears it. A count nobody takes stays for a later frame.
#pragma once

namespace nedor {

struct input_counters {
    int close_requests = 0;
    int escape_presses = 0;
    int left_presses = 0;
    int pointer_x = 0;  // window pixels, origin at the top-left corner
    int pointer_y = 0;

    int take_close_requests() { return take(close_requests); }
    int take_escape_presses() { return take(escape_presses); }
    int take_left_presses() { return take(left_presses); }

private:
    static int take(int& counter) {
        const int n = counter;
        counter = 0;
        return n;
    }
};

}  // namespace nedor
