// The click step: a left press on a linked tile clears its whole group. Every distinct
// tile of the group leaves the board once, however often the collection listed it; the
// group scores n * (n div 4 + 1) with a pop-up where the press went down, feeds the
// level, and a group of more than 6 starts a refill. The press keeps its own place: a
// player who presses on one group and at once moves on clears the group pressed.
#include "game/clearing.h"

#include "game/popup.h"

namespace nedor {

namespace {

void clear_group(game_state& gs, draw_api& gl, tiles& clicked, float x, float y) {
    tile_group& group = gs.group_scratch;
    group.clear();
    clicked.destroy(gs, gl, group);

    gs.spawn_column = clicked.slot_x;
    gs.column_full[clicked.slot_x] = 0;

    int n = 0;
    group.walk([&](tiles& m) {
        if (m.off_board) return;  // a repeat: already handled
        gs.column_top[m.slot_x] = gs.column_top[m.slot_x] - 1;
        gs.column_full[m.slot_x] = 0;
        leave_board(gs, m);
        ++n;
    });

    const int points = group_points(n);
    destroy_display::Create(gs, points, vec2d::Create(x, y));
    gs.level_points = gs.level_points + n;
    gs.score = gs.score + points;
    if (n > 6) gs.spawn_active = 1;
    group.clear();  // it holds plain pointers to tiles that will go
}

}  // namespace

void click_step(game_state& gs, draw_api& gl) {
    if (gs.no_moves) return;
    if (gs.untaken.take_left_presses() == 0) return;

    const float h = TILE_SIZE * 0.5f;
    const float x = static_cast<float>(gs.untaken.press_x);
    const float y = static_cast<float>(gs.untaken.press_y);
    gs.tile_list.walk([&](tiles& t) {
        const bool hit = x > t.pos.x - h && x < t.pos.x + h && y > t.pos.y - h && y < t.pos.y + h;
        if (hit && t.where != 0) clear_group(gs, gl, t, x, y);
    });
}

}  // namespace nedor
