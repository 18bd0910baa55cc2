/*
 * Checks a game's state and describes the first broken rule it meets, without changing anything.
 * The walk over the board tiles also counts the tiles in each column, and the later column checks
 * depend on those counts. The list walks take a callback that cannot stop them, so a filled
 * `broken` string makes the remaining steps do nothing, and the function returns once the walk is
 * over.
 */
#include "board_invariants.h"

#include <cstdio>

#include "game/board.h"

namespace nedor {

std::string broken_board_invariant(const game_state& gs, int most_in_a_column) {
    char why[200];
    // Starting at -1 lets the first tile pass the order check. `count` is indexed by column
    // number, so its entry 0 stays unused.
    int previous_x = -1, previous_y = -1, count[GRID_COLUMNS] = {};
    std::string broken;
    gs.tile_list.each([&](const tiles& t) {
        if (!broken.empty()) return;
        if (t.slot_x < 1 || t.slot_x > 9 || t.off_board) {
            std::snprintf(why, sizeof why, "a board tile in column %d (gone %d)", t.slot_x, int(t.off_board));
            // Equal rows in one column pass: after column 3 row 4, another row 4 is in order, but
            // row 2 is not.
            broken = why;
        } else if (!(t.slot_x > previous_x || (t.slot_x == previous_x && t.slot_y >= previous_y))) {
            std::snprintf(why, sizeof why, "tile_list out of order at column %d row %d", t.slot_x, t.slot_y);
            broken = why;
        }
        // The test of `broken` keeps an earlier message about this same tile from being
        // overwritten.
        t.neighborslist.each([&](const tiles& n) {
            if (n.off_board && broken.empty()) broken = "a board tile links to a tile that has gone";
        });
        previous_x = t.slot_x;
        previous_y = t.slot_y;
        // A tile already reported for its column still gets here, so the range is tested again to
        // keep the index within the board columns.
        if (t.slot_x >= 1 && t.slot_x <= 9) ++count[t.slot_x];
    });
    // Must come before the counts are used: after a break the walk skips the remaining tiles and
    // leaves them incomplete.
    if (!broken.empty()) return broken;
    gs.vanish_list.each([&](const tiles& t) {
        if ((!t.off_board || t.neighborslist.count() != 0) && broken.empty())
            broken = "a vanishing tile still on the board or linked";
    });
    if (!broken.empty()) return broken;

    // `column_top` is compared only at rest; the limit on a column's tiles holds in every frame.
    const bool playing = !gs.title_mode && (!gs.no_moves || gs.spawn_active);
    const bool at_rest = playing && !gs.resort && board_at_rest(gs);
    for (int c = 1; c <= 9; ++c) {
        if (count[c] > most_in_a_column)
            return "column " + std::to_string(c) + " holds " + std::to_string(count[c]) + " tiles";
        if (!at_rest) continue;
        // Rows count from 0, so five tiles need a top of 4, and an empty column needs a negative
        // value.
        if ((gs.column_top[c] < 0) != (count[c] == 0) || (count[c] > 0 && gs.column_top[c] != count[c] - 1))
            return "column_top " + std::to_string(gs.column_top[c]) + " for column " + std::to_string(c) + " with " +
                   std::to_string(count[c]) + " tiles at rest";
    }
    if (gs.column_top[0] != 0) return "column_top of column 0 is " + std::to_string(gs.column_top[0]);

    // A tile dropped from both lists but not released makes the first number larger; one held in
    // both lists makes the second larger.
    if (gs.tile_storage.in_use() != gs.tile_list.count() + gs.vanish_list.count())
        return "tiles alive " + std::to_string(gs.tile_storage.in_use()) + ", in the lists " +
               std::to_string(gs.tile_list.count() + gs.vanish_list.count());
    if (gs.tile_storage.heap_fallbacks() != 0) return "more tiles alive than the storage holds";
    if (gs.popup_storage.in_use() != gs.popup_list.count())
        return "pop-ups alive " + std::to_string(gs.popup_storage.in_use()) + ", in the list " +
               std::to_string(gs.popup_list.count());

    // Equal neighbouring scores are in order.
    for (int i = 1; i < 10; ++i)
        if (gs.high_scores[i] > gs.high_scores[i - 1]) return "high_scores out of order at row " + std::to_string(i);
    if (gs.level < 1 || gs.level > 28 || gs.level_points < 0) return "level " + std::to_string(gs.level);
    return {};
}

}  // namespace nedor
