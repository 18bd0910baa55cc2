// The click step: a left press on a linked tile clears its group and scores it.
#pragma once

#include "game/frame.h"

namespace nedor {

// Points for a group of n tiles: every fourth tile raises every tile's value by one.
constexpr int group_points(int n) { return n * (n / 4 + 1); }

void click_step(game_state& gs, frame_io& io);

}  // namespace nedor
