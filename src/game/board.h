// Board rules run once a frame after the tiles have moved: the judging pass (is any group
// left?), the drop spawner (one tile a frame while a refill runs, into a column chosen by
// a walk sweeping back and forth) and the collapse of empty columns toward the middle.
#pragma once

#include "game/game_state.h"
#include "platform/random_source.h"

namespace nedor {

void judging_pass(game_state& gs);
void drop_spawner(game_state& gs, random_source& rng);
void collapse_step(game_state& gs);

}  // namespace nedor
