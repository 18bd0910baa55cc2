// One frame of the game: a function of the game state and one input value, whose product
// is the frame's drawing. The game driver (game_driver.h) runs it for every front end and
// every headless game. It takes the input into the state, runs the steps in their fixed
// order (from the background quad to the title screen) and ends with the exit test; the
// drawing goes to the backend it is given. It reads no window, clock or input but the
// value it is handed.
//
// The frame runs in phases, each of its steps in order; tests and benchmarks run a phase,
// or one of the steps that tests take on alone, exactly as the frame runs it.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <cstdint>

#include "base/frame_input.h"
#include "draw/draw_api.h"
#include "game/game_state.h"

namespace nedor {

// What a frame tells its driver.
struct frame_outcome {
    bool exit = false;  // the exit test found a close request or an Escape press
};

// Before the first frame: the clock's reading at start-up, from which the title screen
// spaces its drops.
void start_game_state(game_state& gs, std::uint32_t clock_ms);

// The whole frame: the input taken in, steps 1 to 18, and the exit test, step 20 (step 19,
// showing the frame, is the front end's).
frame_outcome run_frame(game_state& gs, const frame_input& in, draw_api& gl);

// The game-over condition of step 17: no group left, and no refill under way or owed by a
// level-up flash still fading.
bool game_is_over(const game_state& gs);

// The frame's input joins what earlier frames left untaken.
void take_input(game_state& gs, const frame_input& in);

// Steps 1 and 2: the background with blending off and no programme, then normal blending
// with the light programme, as the board expects them.
void backdrop_steps(draw_api& gl);

// Steps 3 to 7: grid emptied, shadows, every tile drawn where the last frame left it and
// then moved (which fills grid and column_top again), the judging pass.
void board_steps(game_state& gs, draw_api& gl);

// Steps 8 to 11: level check, drop spawner (while a refill runs), collapse, click.
void rule_steps(game_state& gs, draw_api& gl);

// Steps 12 to 18: level meter, vanishing tiles, side lights, pop-ups, score text, game
// over (when the game is over), title screen (which reads the frame's clock).
void late_steps(game_state& gs, std::uint32_t clock_ms, draw_api& gl);

// Step 12: the meter's fill eases, the meter and any level-up flash are drawn, the flash
// fades and its end restarts the spawner. Expects normal blending and the light programme.
void level_meter_step(game_state& gs, draw_api& gl);

// Step 13: additive blending; every vanishing tile's rise speeds up by its nedor_speed,
// then it plays one frame of its vanishing, leaving vanish_list once it has faded.
void vanishing_step(game_state& gs, draw_api& gl);

// The exit test after the frame: the close request first; only when it is clear, the
// Escape presses. Both are taken (read and cleared).
bool exit_requested(game_state& gs);

}  // namespace nedor
