// Board rules run once a frame after the tiles have moved: the judging pass (is any group
// left?), the drop spawner (one tile a frame while a refill runs, into a column chosen by
// a walk sweeping back and forth) and the collapse of empty columns toward the middle.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include "game/game_state.h"

namespace nedor {

// Window y at which a tile's centre rests in `row` (55-pixel tiles).
constexpr float rest_height(int row) { return SCREEN_HEIGHT - 0.65f * TILE_SIZE - row * TILE_SIZE; }

// Every tile at rest in its own cell, each column's rows numbered from 0 without a gap.
// (Locked alone is not enough: right after a clear the tiles above the gap still rest on
// each other, keeping their old rows, for a frame before they fall.)
bool board_at_rest(const game_state& gs);

void judging_pass(game_state& gs);
void drop_spawner(game_state& gs);
void collapse_step(game_state& gs);

}  // namespace nedor
