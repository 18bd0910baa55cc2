// The board's invariants, as they hold at the end of every frame of every game, in one
// place for the soak and the rules tests:
//   - every board tile is in a board column (1 to 9), on the board (not marked gone), and
//     links only to board tiles; tile_list is sorted by column, then row; no column holds
//     more than `most_in_a_column` tiles (14 in a whole game: 13 and, for a while, the one
//     documented extra; the rules tests' boards hold 13 at most);
//   - every vanishing tile is marked gone and has no links;
//   - the tiles alive are exactly those in tile_list and vanish_list, the pop-ups alive
//     exactly those in popup_list (nothing else holds one), and none came from the heap;
//   - once a game is under way and its board at rest (a refill's too), column_top gives each column's top
//     row (negative exactly for an empty column); column 0's entry stays 0;
//   - high_scores stays sorted best first; the level stays within 1 to 28.
#pragma once

#include <string>

#include "game/game_state.h"

namespace nedor {

// What is broken, in a few words, or an empty string when every invariant holds.
std::string broken_board_invariant(const game_state& gs, int most_in_a_column = 14);

}  // namespace nedor
