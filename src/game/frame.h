// One frame of the game: the steps in their fixed order over one game_state, from the
// background quad to the title screen. The flip and the exit test belong to the loop in
// main; the frame itself never reads a window, a clock or input except through frame_io.
#pragma once

#include "game/game_state.h"
#include "platform/clock_source.h"
#include "platform/input_counters.h"
#include "platform/random_source.h"
#include "render/draw_api.h"

namespace nedor {

// The four inputs of a frame besides the game state, and its one output.
struct frame_io {
    draw_api& gl;
    input_counters& input;
    random_source& rng;
    clock_source& clock;
};

// Start-up values that come from outside: the clock for the title drops.
void start_game_state(game_state& gs, clock_source& clock);

// The game-over condition of step 17: no group left, and no refill under way or owed by a
// level-up flash still fading.
bool game_is_over(const game_state& gs);

// Steps 1 to 18: draw, advance the game by one step.
void run_frame(game_state& gs, frame_io& io);

// The exit test after the flip: the close request first; only when it is clear, the
// Escape count. Both read-and-clear.
bool exit_requested(input_counters& input);

}  // namespace nedor
