// state_hash covers every field the game keeps: each field of game_state, of a board tile,
// of a vanishing tile and of a pop-up, changed alone, changes the hash. A field left out of
// the hash fails here by its name, whatever pinned hashes and records are remade.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "game/headless_game.h"
#include "game/state_hash.h"

namespace nedor {
namespace {

// A game a few frames after its first clear: a full board less the group, whose tiles
// now rise and fade in vanish_list, and the clear's pop-up.
void play_to_a_clear(headless_game& g) {
    // Both games in a test go through this same fixed sequence, so they reach the same state
    // before one of them is changed. The helper returns void because the ASSERT macros leave a
    // function with a bare return. That return ends the helper alone, not the test that called it.
    g.click(300, 400);
    g.frame();
    ASSERT_TRUE(g.settle(5000));
    // The null check keeps the first linked tile in list order and ignores later matches, as the
    // callback returns nothing and so can't end the walk itself.
    const tiles* linked = nullptr;
    g.gs.tile_list.each([&](const tiles& t) {
        if (linked == nullptr && t.linked) linked = &t;
    });
    // The pointer is dereferenced on the next line, so a settled board without a linked tile has
    // to stop the helper here.
    ASSERT_NE(linked, nullptr);
    // The click goes to the tile's own position with any fraction dropped, so 120.7 would become
    // 120.
    g.click(static_cast<int>(linked->pos.x), static_cast<int>(linked->pos.y));
    // The count is a balance: the clear must have begun, yet its tiles and pop-up must still be in
    // their lists when the frames end.
    for (int i = 0; i < 5; ++i) g.frame();
    // vanishing_tile and popup dereference the first entry of these lists without a check, so both
    // lists must hold something before a case runs.
    ASSERT_FALSE(g.gs.vanish_list.empty());
    ASSERT_FALSE(g.gs.popup_list.empty());
}

// Returns the first tile in list order with at least two neighbours; the board must hold one. The
// choice rests on the neighbour count alone, so repeated calls give the same tile while other
// fields change, as the off_board and collecting cases need when they call it twice in one
// statement.
tiles& board_tile(game_state& gs) {
    // A tile with neighbours, so that its neighbour list is not empty.
    tiles* found = nullptr;
    gs.tile_list.each([&](tiles& t) {
        if (found == nullptr && t.neighborslist.count() > 1) found = &t;
    });
    return *found;
}
tiles& vanishing_tile(game_state& gs) { return *gs.vanish_list.first(); }
destroy_display& popup(game_state& gs) { return *gs.popup_list.first(); }

// One row of the table: a label and the single change it stands for. The label serves as the
// printed parameter, the failure message and, once cleaned up, the test's name.
struct field_case {
    const char* field;
    // Must leave the field with a different value, or the two hashes stay equal and the case
    // fails. Flags are therefore flipped, not set, and numbers moved by a step. The grid case
    // writes null, so it needs a tile in grid[5][0] beforehand.
    std::function<void(game_state&)> change;
};

// GoogleTest finds this through the namespace of field_case and prints the label; without it the
// parameter would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const field_case& c) { return out << c.field; }

class StateHashFields : public testing::TestWithParam<field_case> {};

// Plays two separate games alike, applies the case's change to the second and compares their
// hashes.
TEST_P(StateHashFields, ChangesTheHashWhenChangedAlone) {
    headless_game before, after;
    play_to_a_clear(before);
    play_to_a_clear(after);
    // Without this check the inequality below could hold through some difference in play, and a
    // field missing from the hash would go unnoticed.
    ASSERT_EQ(state_hash(before.gs), state_hash(after.gs)) << "the same game gives the same hash";
    // The changed game is hashed and not stepped again, so a change may leave it inconsistent,
    // such as a tile taken off tile_list alone.
    GetParam().change(after.gs);
    EXPECT_NE(state_hash(before.gs), state_hash(after.gs)) << GetParam().field << " is left out of state_hash";
}

// Every field but the storage the tiles and pop-ups are taken from, and the scratch list
// a clear collects its group into (emptied by every clear before it is read).
INSTANTIATE_TEST_SUITE_P(
    EveryField, StateHashFields,
    testing::Values(
        field_case{"score", [](game_state& gs) { gs.score += 1; }},
        field_case{"level", [](game_state& gs) { gs.level += 1; }},
        field_case{"level_points", [](game_state& gs) { gs.level_points += 1; }},
        field_case{"level_goal", [](game_state& gs) { gs.level_goal += 1; }},
        field_case{"level_flash", [](game_state& gs) { gs.level_flash += 0.5f; }},
        field_case{"meter_fill", [](game_state& gs) { gs.meter_fill += 0.5f; }},
        field_case{"spawn_active", [](game_state& gs) { gs.spawn_active ^= 1; }},
        field_case{"spawn_column", [](game_state& gs) { gs.spawn_column += 1; }},
        field_case{"spawn_step", [](game_state& gs) { gs.spawn_step += 1; }},
        field_case{"panel_y", [](game_state& gs) { gs.panel_y += 1; }},
        field_case{"panel_vel", [](game_state& gs) { gs.panel_vel += 1; }},
        field_case{"panel_landed", [](game_state& gs) { gs.panel_landed ^= 1; }},
        field_case{"panel_return", [](game_state& gs) { gs.panel_return ^= 1; }},
        field_case{"highlight_row", [](game_state& gs) { gs.highlight_row += 1; }},
        field_case{"scores_entered", [](game_state& gs) { gs.scores_entered ^= 1; }},
        field_case{"title_mode", [](game_state& gs) { gs.title_mode ^= 1; }},
        field_case{"title_alpha", [](game_state& gs) { gs.title_alpha += 0.5f; }},
        field_case{"game_started", [](game_state& gs) { gs.game_started ^= 1; }},
        field_case{"last_drop_time", [](game_state& gs) { gs.last_drop_time += 1; }},
        field_case{"color_quota", [](game_state& gs) { gs.color_quota += 1; }},
        field_case{"rng", [](game_state& gs) { gs.rng.raw(); }},
        field_case{"untaken.left_presses", [](game_state& gs) { gs.untaken.left_presses += 1; }},
        field_case{"untaken.press_x", [](game_state& gs) { gs.untaken.press_x += 1; }},
        field_case{"untaken.press_y", [](game_state& gs) { gs.untaken.press_y += 1; }},
        field_case{"untaken.escape_presses", [](game_state& gs) { gs.untaken.escape_presses += 1; }},
        field_case{"untaken.close_requests", [](game_state& gs) { gs.untaken.close_requests += 1; }},
        field_case{"no_moves", [](game_state& gs) { gs.no_moves = !gs.no_moves; }},
        field_case{"resort", [](game_state& gs) { gs.resort = !gs.resort; }},
        field_case{"column_top", [](game_state& gs) { gs.column_top[5] += 1; }},
        field_case{"column_full", [](game_state& gs) { gs.column_full[5] ^= 1; }},
        field_case{"high_scores", [](game_state& gs) { gs.high_scores[9] += 1; }},
        field_case{"grid", [](game_state& gs) { gs.grid[5][0] = nullptr; }},
        field_case{"tile_list", [](game_state& gs) { gs.tile_list.remove(&board_tile(gs)); }},
        field_case{"vanish_list", [](game_state& gs) { gs.vanish_list.remove(&vanishing_tile(gs)); }},
        field_case{"popup_list", [](game_state& gs) { gs.popup_list.remove(&popup(gs)); }},
        // A board tile's fields; the vectors and colours by each of their parts.
        field_case{"tile.typ", [](game_state& gs) { board_tile(gs).typ ^= 1; }},
        field_case{"tile.where", [](game_state& gs) { board_tile(gs).where ^= LINK_ABOVE; }},
        field_case{"tile.lock", [](game_state& gs) { board_tile(gs).lock ^= 1; }},
        field_case{"tile.slot_x", [](game_state& gs) { board_tile(gs).slot_x += 1; }},
        field_case{"tile.slot_y", [](game_state& gs) { board_tile(gs).slot_y += 1; }},
        field_case{"tile.bounce", [](game_state& gs) { board_tile(gs).bounce += 0.5f; }},
        field_case{"tile.ground", [](game_state& gs) { board_tile(gs).ground += 1; }},
        field_case{"tile.fade", [](game_state& gs) { board_tile(gs).fade += 0.5f; }},
        field_case{"tile.nedor_speed", [](game_state& gs) { board_tile(gs).nedor_speed += 0.5f; }},
        field_case{"tile.size", [](game_state& gs) { board_tile(gs).size.x += 1; }},
        field_case{"tile.pos.x", [](game_state& gs) { board_tile(gs).pos.x += 1; }},
        field_case{"tile.pos.y", [](game_state& gs) { board_tile(gs).pos.y += 1; }},
        field_case{"tile.pos.angle", [](game_state& gs) { board_tile(gs).pos.angle += 1; }},
        field_case{"tile.pos.rangle", [](game_state& gs) { board_tile(gs).pos.rangle += 1; }},
        field_case{"tile.pos.angle_cnt", [](game_state& gs) { board_tile(gs).pos.angle_cnt += 1; }},
        field_case{"tile.col.r", [](game_state& gs) { board_tile(gs).col.r += 0.25f; }},
        field_case{"tile.col.g", [](game_state& gs) { board_tile(gs).col.g += 0.25f; }},
        field_case{"tile.col.b", [](game_state& gs) { board_tile(gs).col.b += 0.25f; }},
        field_case{"tile.shadow", [](game_state& gs) { board_tile(gs).shadow.g += 0.25f; }},
        field_case{"tile.vel", [](game_state& gs) { board_tile(gs).vel.y += 1; }},
        field_case{"tile.neighborslist", [](game_state& gs) {
            // The reference is kept because the removal lowers the count board_tile chooses by, so
            // a later call could pick another tile. At least one neighbour remains, for instance
            // two become one, so a hash that noted just whether the list is empty would fail here.
            tiles& t = board_tile(gs);
            t.neighborslist.remove(t.neighborslist.first());
        }},
        field_case{"tile.go", [](game_state& gs) { board_tile(gs).go += 1; }},
        field_case{"tile.linked", [](game_state& gs) { board_tile(gs).linked ^= 1; }},
        field_case{"tile.off_board", [](game_state& gs) { board_tile(gs).off_board = !board_tile(gs).off_board; }},
        field_case{"tile.collecting", [](game_state& gs) { board_tile(gs).collecting = !board_tile(gs).collecting; }},
        // A vanishing tile is hashed as a board tile is.
        field_case{"vanishing tile.fade", [](game_state& gs) { vanishing_tile(gs).fade -= 0.125f; }},
        field_case{"vanishing tile.pos.y", [](game_state& gs) { vanishing_tile(gs).pos.y -= 1; }},
        // A pop-up's fields.
        field_case{"popup.num", [](game_state& gs) { popup(gs).num += 1; }},
        field_case{"popup.pos", [](game_state& gs) { popup(gs).pos.y += 1; }},
        field_case{"popup.vel", [](game_state& gs) { popup(gs).vel += 1; }},
        field_case{"popup.age", [](game_state& gs) { popup(gs).age += 0.125f; }}),
    [](const testing::TestParamInfo<field_case>& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "vanishing
        // tile.fade" becomes vanishing_tile_fade. Names must also be unique: two labels differing
        // just in punctuation, such as a.b and a_b, would clash.
        std::string name;
        // The cast matters because isalnum is undefined for negative values other than EOF, and
        // plain char may be signed.
        for (const char* c = info.param.field; *c; ++c) name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
        return name;
    });

}  // namespace
}  // namespace nedor
