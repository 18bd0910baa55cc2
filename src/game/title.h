// The title screen: the title text on the score line, the line's glide back to the top,
// the high-score table, rising decorative tiles, and the click that starts a game.
#pragma once

#include <cstdint>

#include "draw/draw_api.h"
#include "game/game_state.h"

namespace nedor {

// Step 18 draws the title text (while it shows) and, in title mode, the high-score table;
// then title_step fades the title, glides the score line, drops a decorative tile when
// the frame's clock reading is more than 100 ms after the last drop, and takes the click
// that starts a game.
void draw_title_screen(const game_state& gs, draw_api& gl);
void title_step(game_state& gs, std::uint32_t clock_ms);

// Whether a frame reads the clock: only the title screen does, for its drops.
bool reads_clock(const game_state& gs);

// What the title screen's click does: a refill of the empty board from column 8, level 1.
void start_game(game_state& gs);

}  // namespace nedor
