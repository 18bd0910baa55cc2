// Game over: the board empties into the vanishing animation, "game over" shows, the score
// line falls and bounces on its floor, the score is ranked once in the high-score table,
// and a click returns to the title screen.
#pragma once

#include "draw/draw_api.h"
#include "game/game_state.h"

namespace nedor {

void game_over_step(game_state& gs, draw_api& gl);

// Puts `score` into the ten-place table above the first entry it beats.
void enter_score(game_state& gs);

// The ten rows of the table, the latest entry highlighted.
void draw_high_scores(const game_state& gs, draw_api& gl);

}  // namespace nedor
