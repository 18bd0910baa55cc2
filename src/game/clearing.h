// The click step: a left press on a linked tile clears its group and scores it.
#pragma once

#include "draw/draw_api.h"
#include "game/game_state.h"

namespace nedor {

// Points for a group of n tiles: every fourth tile raises every tile's value by one.
constexpr int group_points(int n) { return n * (n / 4 + 1); }

// Step 11: when a group is left, takes the waiting left presses; for any, clears the group
// of the linked tile under the place where the last of them went down.
void click_step(game_state& gs, draw_api& gl);

}  // namespace nedor
