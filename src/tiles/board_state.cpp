/*
 * Asks both tile lists for room before any tile exists.
 */
#include "tiles/board_state.h"

namespace nedor {

board_state::board_state() {
    tile_list.reserve(256);
    vanish_list.reserve(kTileBlocks);
}

}  // namespace nedor
