// Making a tile, and taking one off the board.
#include "base/random_source.h"
#include "tiles/board_state.h"
#include "tiles/palette.h"
#include "tiles/tiles.h"

namespace nedor {

tiles* tiles::Create(board_state& board, random_source& rng, int column, int row, vec2d size, color col,
                     std::uint8_t colour_number, float bounce) {
    auto t = std::allocate_shared<tiles>(pool_allocator<tiles>(board.tile_storage));
    t->slot_x = column;
    t->slot_y = row;
    // The start height uses the width: tiles are square.
    t->pos = vec2d::Create(column * size.x - BOARD_SHIFT, -(row * size.x) * 0.75f - 60);
    t->size = size;
    t->vel = vec2d::Create(0, 0);
    t->col = col;
    t->typ = colour_number;
    if (colour_number < 10) t->col = palette[colour_number];
    if (row == -1) {
        t->pos.y = rng.real(0.34f * SCREEN_HEIGHT, SCREEN_HEIGHT);
        t->shadow = DARK_RED;
    } else {
        t->shadow = DARK_RED.mulc(t->col);
    }
    t->bounce = bounce;
    t->lock = 0;
    t->fade = 1.0f;
    t->nedor_speed = rng.real(0.05f, 0.2f);
    t->go = 0;
    t->linked = 0;
    tiles* raw = t.get();
    board.tile_list.append(std::move(t));
    return raw;
}

void leave_board(board_state& board, tiles& t) {
    // No tile still on the board may keep a link to it: a stale link would let a later
    // clear collect it again, or reach it after it has gone.
    board.tile_list.each([&](tiles& other) { other.neighborslist.remove(&t); });
    t.neighborslist.clear();
    t.off_board = true;
    board.vanish_list.append(board.tile_list.handle_of(&t));
    board.tile_list.remove(&t);
}

int tiles::CompareSize(const tiles& a, const tiles& b) { return a.size.x > b.size.x ? 1 : 0; }
int tiles::CompareY(const tiles& a, const tiles& b) { return a.slot_y > b.slot_y ? 1 : 0; }
int tiles::CompareX(const tiles& a, const tiles& b) { return a.slot_x > b.slot_x ? 1 : 0; }

void sort_tiles(board_state& board) {
    board.tile_list.sort(tiles::CompareY);
    board.tile_list.sort(tiles::CompareX);
}

}  // namespace nedor
