// One frame of the game: the steps in their fixed order over one game_state, from the
// background quad to the title screen. The flip and the exit test belong to the program's
// loop; the frame itself never reads a window, a clock or input except through frame_io.
// The frame runs in four phases, each of its steps in order; tests and benchmarks run a
// phase, or one of the steps that tests take on alone, exactly as the frame runs it.
#pragma once

#include "base/clock_source.h"
#include "base/input_counters.h"
#include "base/random_source.h"
#include "draw/draw_api.h"
#include "game/game_state.h"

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

// Steps 1 to 18: draw, advance the game by one step. The four phases below, in turn.
void run_frame(game_state& gs, frame_io& io);

// Steps 1 and 2: the background with blending off and no programme, then normal blending
// with the light programme, as the board expects them.
void backdrop_steps(draw_api& gl);

// Steps 3 to 7: grid emptied, shadows, every tile drawn where the last frame left it and
// then moved (which fills grid and column_top again), the judging pass.
void board_steps(game_state& gs, draw_api& gl);

// Steps 8 to 11: level check, drop spawner (while a refill runs), collapse, click.
void rule_steps(game_state& gs, frame_io& io);

// Steps 12 to 18: level meter, vanishing tiles, side lights, pop-ups, score text, game
// over (when the game is over), title screen.
void late_steps(game_state& gs, frame_io& io);

// Step 12: the meter's fill eases, the meter and any level-up flash are drawn, the flash
// fades and its end restarts the spawner. Expects normal blending and the light programme.
void level_meter_step(game_state& gs, draw_api& gl);

// Step 13: additive blending; every vanishing tile's rise speeds up by its nedor_speed,
// then it plays one frame of its vanishing, leaving vanish_list once it has faded.
void vanishing_step(game_state& gs, draw_api& gl);

// The exit test after the flip: the close request first; only when it is clear, the
// Escape count. Both read-and-clear.
bool exit_requested(input_counters& input);

}  // namespace nedor
