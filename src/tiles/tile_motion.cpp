// Tile motion: one frame of fall, bounce, stacking and the slide after a column shift.
//
// There is no collision search. tile_list stays sorted by column and then by row, so the
// entry just before a tile is the tile directly below it when both share a column; a
// tile's row is renumbered from that every frame, and it rests on the current position of
// the tile below it.
#include <algorithm>
#include <cmath>

#include "tiles/board_state.h"
#include "tiles/tiles.h"

namespace nedor {

namespace {

// A board column can hold a fourteenth tile for a while (a drop into an empty column that
// the collapse then fills with a full column). grid has no row for it: such a tile is kept
// in tile_list alone and drawn, falls and stacks like any other, but enters no grid cell.
bool in_grid(int column, int row) { return column >= 0 && column < GRID_COLUMNS && row >= 0 && row < GRID_ROWS; }

}  // namespace

void tiles::move(board_state& board) {
    // Row and rest height from the tile's place in the list.
    tiles* below = nullptr;
    tiles* previous = board.tile_list.before(this);
    if (previous != nullptr && slot_y >= 0) {
        below = previous;
        slot_y = below->slot_x == slot_x ? below->slot_y + 1 : 0;
    } else {
        slot_y = 0;
    }
    ground = SCREEN_HEIGHT - 0.65f * size.y - slot_y * size.y;

    // Enter the tile into the board: it is not at rest until shown otherwise below.
    lock = 0;
    if (slot_x >= 0 && slot_x < GRID_COLUMNS) board.column_top[slot_x] = slot_y;
    if (in_grid(slot_x, slot_y)) board.grid[slot_x][slot_y] = this;

    // Damping (halved for a linked tile), and resting on the tile below once inside the
    // window, pushed by its bounce.
    const float damping = linked ? bounce * 0.5f : bounce;
    float push = 0;
    if (pos.y > -20 && below != nullptr && below->slot_x == slot_x) {
        ground = below->pos.y - below->size.y;
        push = 0.25f * below->vel.y;
    }

    // Integrate; bounce when past the rest point, else gravity (gentler close to it).
    pos.y = pos.y + vel.y;
    if (pos.y > ground) {
        vel.y = push - damping * vel.y;
        pos.y = pos.y - 0.75f * (vel.y - (ground - pos.y));
    } else {
        vel.y = vel.y + 0.5f * std::min((ground - pos.y) / 2, 1.0f);
    }

    // At rest this frame.
    if (std::fabs(vel.y) < 0.01f) lock = 1;

    // Slide home after a column shift, with a small hop as it starts.
    if (go != 0) {
        const float g = std::fabs(go);
        if (g == 1) vel.y = vel.y - 2;
        pos.x = slot_x * size.x + go * size.x - BOARD_SHIFT;
        go = go * (0.8f + 0.015f * slot_y);
        if (g < 0.01f) {
            pos.x = slot_x * size.x - BOARD_SHIFT;
            go = 0;
        }
    }
}

}  // namespace nedor
