#include "game/state_hash.h"

#include "base/fnv_hash.h"

namespace nedor {

namespace {

// The game's values on top of the plain ones.
class hasher : public fnv_hash {
public:
    using fnv_hash::add;
    void add(const vec2d& v) {
        add(v.x);
        add(v.y);
        add(v.angle);
        add(v.rangle);
        add(v.angle_cnt);
    }
    void add(const color& c) {
        add(c.r);
        add(c.g);
        add(c.b);
    }
};

// A tile's place: its index in tile_list, or in vanish_list counted after tile_list, or
// -1 for a tile in neither.
int place_of(const game_state& gs, const tiles* t) {
    if (t == nullptr) return -2;
    int i = 0, found = -1;
    gs.tile_list.each([&](const tiles& other) {
        if (found < 0 && &other == t) found = i;
        ++i;
    });
    if (found >= 0) return found;
    gs.vanish_list.each([&](const tiles& other) {
        if (found < 0 && &other == t) found = i;
        ++i;
    });
    return found;
}

void add_tile(hasher& h, const game_state& gs, const tiles& t) {
    h.add(t.typ);
    h.add(t.where);
    h.add(t.lock);
    h.add(t.slot_x);
    h.add(t.slot_y);
    h.add(t.bounce);
    h.add(t.ground);
    h.add(t.fade);
    h.add(t.nedor_speed);
    h.add(t.size);
    h.add(t.pos);
    h.add(t.col);
    h.add(t.shadow);
    h.add(t.vel);
    h.add(static_cast<std::uint32_t>(t.neighborslist.count()));
    t.neighborslist.each([&](const tiles& n) { h.add(place_of(gs, &n)); });
    h.add(t.go);
    h.add(t.linked);
    h.add(static_cast<std::uint8_t>(t.off_board));
    h.add(static_cast<std::uint8_t>(t.collecting));
}

}  // namespace

std::uint64_t state_hash(const game_state& gs) {
    hasher h;
    h.add(gs.score);
    h.add(gs.level);
    h.add(gs.level_points);
    h.add(gs.level_goal);
    h.add(gs.level_flash);
    h.add(gs.meter_fill);
    h.add(gs.spawn_active);
    h.add(gs.spawn_column);
    h.add(gs.spawn_step);
    h.add(gs.panel_y);
    h.add(gs.panel_vel);
    h.add(gs.panel_landed);
    h.add(gs.panel_return);
    h.add(gs.highlight_row);
    h.add(gs.scores_entered);
    h.add(gs.title_mode);
    h.add(gs.title_alpha);
    h.add(gs.game_started);
    h.add(gs.last_drop_time);
    h.add(gs.color_quota);
    h.add(gs.rng.draws());
    h.add(gs.untaken.left_presses);
    h.add(gs.untaken.press_x);
    h.add(gs.untaken.press_y);
    h.add(gs.untaken.escape_presses);
    h.add(gs.untaken.close_requests);
    h.add(static_cast<std::uint8_t>(gs.no_moves));
    h.add(static_cast<std::uint8_t>(gs.resort));
    for (int v : gs.column_top) h.add(v);
    for (std::uint8_t v : gs.column_full) h.add(v);
    for (int v : gs.high_scores) h.add(v);

    h.add(static_cast<std::uint32_t>(gs.tile_list.count()));
    gs.tile_list.each([&](const tiles& t) { add_tile(h, gs, t); });
    h.add(static_cast<std::uint32_t>(gs.vanish_list.count()));
    gs.vanish_list.each([&](const tiles& t) { add_tile(h, gs, t); });
    for (const auto& column : gs.grid)
        for (const tiles* cell : column) h.add(place_of(gs, cell));

    h.add(static_cast<std::uint32_t>(gs.popup_list.count()));
    gs.popup_list.each([&](const destroy_display& p) {
        h.add(p.num);
        h.add(p.pos);
        h.add(p.vel);
        h.add(p.age);
    });
    return h.value();
}

}  // namespace nedor
