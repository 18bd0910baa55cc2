// board_state: the board the tiles work on. The storage tiles are made in, tile_list and
// vanish_list that own them, and grid and column_top, which the tiles' moves fill again in
// every frame. game_state is this board with the rest of the game around it, so the game's
// steps and the tiles reach these by the same names.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <array>
#include <cstddef>

#include "base/block_pool.h"
#include "base/ordered_list.h"
#include "tiles/tiles.h"
#include "values/constants.h"

namespace nedor {

// How many tiles the storage taken up front holds. A board holds 117 tiles (and for a
// while one more); a cleared tile vanishes for 459 frames and the spawner drops at most
// one tile a frame, the title screen one every seven frames. Beyond these the game still
// runs, from the heap.
constexpr std::size_t kTileBlocks = 1024;

struct board_state {
    board_state();
    board_state(const board_state&) = delete;
    board_state& operator=(const board_state&) = delete;

    // Storage for the tiles (first, so it outlives the lists that hold them).
    block_pool tile_storage{sizeof(tiles) + 64, kTileBlocks};

    ordered_list<tile_handle> tile_list;         // board tiles, sorted by column then row
    std::array<int, GRID_COLUMNS> column_top{};  // row of each column's top tile; negative when empty
    ordered_list<tile_handle> vanish_list;       // tiles playing their vanishing animation
    tiles* grid[GRID_COLUMNS][GRID_ROWS] = {};   // [column][row], row 0 at the bottom; rebuilt every frame
};

}  // namespace nedor
