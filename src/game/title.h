// The title screen: the title text on the score line, the line's glide back to the top,
// the high-score table, rising decorative tiles, and the click that starts a game.
#pragma once

#include "game/frame.h"

namespace nedor {

void title_step(game_state& gs, frame_io& io);

}  // namespace nedor
