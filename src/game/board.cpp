// Board rules: the judging pass, the drop spawner and the collapse of empty columns.
//
// The spawner walks 1, 2, ..., 9, 8, ..., 1, 2, ... one column a frame, using each end
// column once before turning, and steps once more over a column it found full. A click
// can put the walk on column 0 or 10 for one frame: neither exists on the board, so that
// frame drops nothing, marks nothing and the walk goes on back onto the board.
#include "game/board.h"

#include <cmath>

#include "game/levels.h"

namespace nedor {

namespace {

bool board_column(int k) { return k >= 1 && k <= 9; }

// One step of the walk, turning at the ends.
int walk_step(game_state& gs, int k) {
    k = k + gs.spawn_step;
    if (k > 8) gs.spawn_step = -1;
    if (k < 2) gs.spawn_step = +1;
    return k;
}

void drop_tile(game_state& gs, int column) {
    random_source& rng = gs.rng;
    const float b = rng.real(0.25f, 0.45f);
    const int colour = choose_drop_colour(gs);
    // Row 14 is above the window; the tile's first move gives it its true row.
    tiles::Create(gs, rng, column, 14, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE, static_cast<std::uint8_t>(colour),
                  b * 0.5f);
    gs.column_full[column] = 0;
    sort_tiles(gs);
    gs.resort = true;
}

// Moves every tile of grid column `from` into column `to` (one column apart), sliding.
void shift_column(game_state& gs, int from, int to) {
    const float go = to > from ? -1.0f : 1.0f;
    for (int row = 0; row < GRID_ROWS; ++row) {
        tiles* t = gs.grid[from][row];
        gs.grid[to][row] = t;
        gs.grid[from][row] = nullptr;
        if (t == nullptr) continue;
        t->slot_x = to;
        t->go = go;
    }
    gs.column_top[to] = gs.column_top[from];
    gs.column_top[from] = -1;
    gs.column_full[from] = 0;
}

}  // namespace

bool board_at_rest(const game_state& gs) {
    bool rest = true;
    int column = -1, row = 0;
    gs.tile_list.each([&](const tiles& t) {
        row = t.slot_x == column ? row + 1 : 0;
        column = t.slot_x;
        rest = rest && t.lock && t.go == 0 && t.slot_y == row && std::fabs(t.pos.y - rest_height(row)) < 0.5f;
    });
    return rest;
}

void judging_pass(game_state& gs) {
    gs.no_moves = true;
    gs.tile_list.walk([&](tiles& t) {
        t.judge(gs);
        if (t.where != 0) gs.no_moves = false;
    });
    gs.resort = false;
}

void drop_spawner(game_state& gs) {
    int k = gs.spawn_column;
    if (board_column(k)) {
        if (gs.column_top[k] >= 12) {
            gs.column_full[k] = 1;
        } else {
            drop_tile(gs, k);
        }
    }

    gs.spawn_active = 0;
    for (int c = 1; c <= 9; ++c)
        if (!gs.column_full[c]) gs.spawn_active = 1;

    k = walk_step(gs, k);
    if (board_column(k) && gs.column_full[k]) k = walk_step(gs, k);
    gs.spawn_column = k;
}

void collapse_step(game_state& gs) {
    // The left part closes up toward column 5, the right part toward column 6. Each test
    // reads column_top as the shifts before it in this pass have left it.
    for (int j = 1; j <= 9; ++j) {
        if (j <= 4 && gs.column_top[j + 1] < 0) {
            for (int i = j + 1; i >= 2; --i) shift_column(gs, i - 1, i);
            gs.resort = true;
        }
        if (j >= 7 && gs.column_top[j - 1] < 0) {
            for (int i = j - 1; i <= 8; ++i) shift_column(gs, i + 1, i);
            gs.resort = true;
        }
    }
    if (gs.resort) sort_tiles(gs);
}

}  // namespace nedor
