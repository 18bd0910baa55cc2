// Levels and their colours: each level's range of colour numbers (indices into the
// palette) and featured colour, the level check and the colour choice for a new tile.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <array>

#include "game/game_state.h"
#include "tiles/palette.h"

namespace nedor {

constexpr int LEVEL_COUNT = 28;

// Per level (entry 0 never used), the two ends of the range of colour numbers that drop,
// in either order; level_color_to holds the level's featured colour.
extern const std::array<int, LEVEL_COUNT + 1> level_color_from;
extern const std::array<int, LEVEL_COUNT + 1> level_color_to;

// Raises the level when level_points exceeds level_goal; wraps after the last level.
void level_check(game_state& gs);

// The colour number of the next dropped tile (one or two random draws).
int choose_drop_colour(game_state& gs);

}  // namespace nedor
