/*
 * Feeds the game state field by field, in a fixed order, into one running FNV hash. Pointers to
 * tiles go in as places in the lists, never as addresses, so two runs that allocate differently
 * can still agree. Each list's count goes in ahead of its elements, which marks where one list
 * ends and the next begins. Recorded games store these hashes, so adding, dropping or reordering a
 * field makes replays of existing records report mismatches.
 */
#include "game/state_hash.h"

#include <algorithm>
#include <array>
#include <functional>

#include "base/fnv_hash.h"

namespace nedor {

namespace {

// The game's values on top of the plain ones.
class hasher : public fnv_hash {
public:
    using fnv_hash::add;
    // Adding member by member keeps any padding bytes out of the hash.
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

// A tile's place: its index in tile_list, or in vanish_list counted after tile_list, -1
// for a tile in neither, -2 for none. The links and the grid point at board tiles, so
// those are found by address in a sorted index (a full board's hash would otherwise walk
// the lists once for every link and every cell); any other tile along the lists.
class places {
public:
    // The index holds the list as it stands now, so a places object serves only while the lists
    // stay unchanged. Tiles past kIndexed are left out of it, and of() then finds them by walking.
    explicit places(const game_state& gs) : gs_(gs) {
        int i = 0;
        gs.tile_list.each([&](const tiles& t) {
            if (count_ < kIndexed) index_[count_++] = {&t, i};
            ++i;
        });
        // std::less gives a total order even for pointers into separate allocations, which a plain
        // < does not promise. The search in of() must use the same order.
        std::sort(index_.begin(), index_.begin() + count_,
                  [](const entry& a, const entry& b) { return std::less<const tiles*>()(a.tile, b.tile); });
    }

    int of(const tiles* t) const {
        if (t == nullptr) return -2;
        const auto end = index_.begin() + count_;
        const auto it = std::lower_bound(index_.begin(), end, t, [](const entry& e, const tiles* key) {
            return std::less<const tiles*>()(e.tile, key);
        });
        // lower_bound gives the first entry not below t, so the address still has to be compared
        // before its place is used.
        if (it != end && it->tile == t) return it->place;
        return along_the_lists(t);
    }

private:
    struct entry {
        const tiles* tile;
        int place;
    };
    static constexpr std::size_t kIndexed = 256;  // more than a board ever holds

    int along_the_lists(const tiles* t) const {
        int i = 0, found = -1;
        gs_.tile_list.each([&](const tiles& other) {
            if (found < 0 && &other == t) found = i;
            ++i;
        });
        if (found >= 0) return found;
        // The count runs on from the first walk: with 40 tiles in tile_list, the first vanishing
        // tile has place 40.
        gs_.vanish_list.each([&](const tiles& other) {
            if (found < 0 && &other == t) found = i;
            ++i;
        });
        return found;
    }

    const game_state& gs_;
    // Entries from count_ on are never set, so sorting and searching must stop there.
    std::array<entry, kIndexed> index_;
    std::size_t count_ = 0;
};

// Neighbours go in by place only, not by their contents, so tiles linked to each other cause no
// endless recursion. Their order in the list counts as well.
void add_tile(hasher& h, const places& place, const tiles& t) {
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
    t.neighborslist.each([&](const tiles& n) { h.add(place.of(&n)); });
    h.add(t.go);
    h.add(t.linked);
    h.add(static_cast<std::uint8_t>(t.off_board));
    h.add(static_cast<std::uint8_t>(t.collecting));
}

}  // namespace

// still_watch compares this value between frames to decide that nothing moves, so a field that can
// change what a later frame does must be added here, or a changing game could pass for still.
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

    // Built once and shared by the tiles' links and the grid, since the sort is worth paying for
    // only once a hash.
    const places place(gs);
    h.add(static_cast<std::uint32_t>(gs.tile_list.count()));
    gs.tile_list.each([&](const tiles& t) { add_tile(h, place, t); });
    h.add(static_cast<std::uint32_t>(gs.vanish_list.count()));
    gs.vanish_list.each([&](const tiles& t) { add_tile(h, place, t); });
    // An empty cell adds -2 instead of being skipped, so the same tiles in other cells give a
    // different sequence.
    for (const auto& column : gs.grid)
        for (const tiles* cell : column) h.add(place.of(cell));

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
