// The title screen: the title text on the score line, the line's glide back to the top,
// the high-score table, rising decorative tiles, and the click that starts a game.
#pragma once

#include "game/frame.h"

namespace nedor {

// Step 18 draws the title text (while it shows) and, in title mode, the high-score table;
// then title_step fades the title, glides the score line, drops a decorative tile and
// reads the click that starts a game.
void draw_title_screen(const game_state& gs, draw_api& gl);
void title_step(game_state& gs, frame_io& io);

// What the title screen's click does: a refill of the empty board from column 8, level 1.
void start_game(game_state& gs);

}  // namespace nedor
