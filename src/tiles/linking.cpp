// Linking and group collection. judge records which of a resting tile's four neighbours
// are tiles of its colour lined up with it (within 5 pixels, strictly); those links are
// the groups. destroy collects a clicked tile's group depth-first along the links, tile
// before the tiles reached through it, and flashes every tile it visits.
//
// Links are directed and may be stale (a moving tile keeps the links of its last resting
// frame), so destroy keeps itself finite: it never re-enters a tile whose own call is
// still running, and never follows a link to a tile that has left the board.
#include <cmath>

#include "draw/light_quads.h"
#include "tiles/board_state.h"
#include "tiles/tiles.h"

namespace nedor {

void tiles::judge(board_state& board) {
    if (!lock) return;
    linked = 0;
    neighborslist.clear();
    where = 0;

    auto examine = [&](bool position_ok, int column, int row, bool side_by_side, std::uint8_t bit) {
        if (!position_ok || row < 0 || row >= GRID_ROWS) return;
        tiles* candidate = board.grid[column][row];
        if (candidate == nullptr || candidate->typ != typ) return;
        const float offset = side_by_side ? pos.y - candidate->pos.y : pos.x - candidate->pos.x;
        if (!(std::fabs(offset) < 5)) return;
        where |= bit;
        neighborslist.append(candidate);
        linked = 1;
    };
    examine(slot_x > 1, slot_x - 1, slot_y, true, LINK_LEFT);
    examine(slot_x < 9, slot_x + 1, slot_y, true, LINK_RIGHT);
    examine(slot_y > 0, slot_x, slot_y - 1, false, LINK_BELOW);
    examine(slot_y < 12, slot_x, slot_y + 1, false, LINK_ABOVE);
}

void tiles::destroy(board_state& board, draw_api& gl, tile_group& group) {
    // The flash over the tile, drawn at once.
    gl.set_falloff(0.9321f);
    draw_gradient_quad(gl, YELLOW, YELLOW, pos.x - 0.5f * size.x, pos.y - 0.5f * size.y, size.x, size.y, 1, 1, 0);
    group.append(this);

    // Unlink: out of the lists of every neighbour listed by a board tile, so the walk below
    // cannot come back to it through them.
    board.tile_list.each([&](tiles& t) { t.neighborslist.each([&](tiles& n) { n.neighborslist.remove(this); }); });

    // Our own list is not cleaned: a tile collected deeper down may be reached again from
    // it, which appends that tile once more (the caller drops repeats).
    collecting = true;
    neighborslist.walk([&](tiles& n) {
        if (n.collecting || n.off_board) return;
        n.destroy(board, gl, group);
    });
    collecting = false;
}

}  // namespace nedor
