// The click step: clearing a group, scoring it, and what a press does when it hits nothing.
#include "game_harness.h"
#include "game/clearing.h"
#include "game/popup.h"

namespace nedor::testing {
namespace {

// The tests lay tiles with place() or group_of(), call settle() so that the board is judged, and
// only then click: place() alone leaves a tile unjudged.
class Clearing : public board_fixture {
protected:
    // The refill is switched off once play has started, so that the tile counts are those the test
    // laid and a clear that switches it on can be seen.
    void SetUp() override {
        start_play();
        gs.spawn_active = 0;
    }

    // n tiles of one colour filling columns from column 1 upward, 12 rows a column, with a
    // border of other colours so that the group is exactly these tiles.
    std::vector<tiles*> group_of(int n) {
        std::vector<tiles*> out;
        // 24 tiles fill rows 0 to 11 of columns 1 and 2; the first returned is the one at column
        // 1, row 0.
        for (int i = 0; i < n; ++i) out.push_back(place(1 + i / 12, i % 12, 7));
        return out;
    }

    void settle() {
        for (int i = 0; i < 3; ++i) board_frame();
    }

    // The casts drop the fraction, so a press can land up to a pixel short of the point asked for.
    // Only the click step runs, with no board frame between, so tiles are hit where the test left
    // them.
    void click_at(float x, float y) {
        press(static_cast<int>(x), static_cast<int>(y));
        click_step(gs, gl);
    }

    void click_on(const tiles* t) { click_at(t->pos.x, t->pos.y); }
};

struct points_case {
    int n;
    int points;
};

class ClearingPoints : public Clearing, public ::testing::WithParamInterface<points_case> {};

// The division is whole: 7 tiles score 7 * (1 + 1) = 14 and 8 score 8 * (2 + 1) = 24. The sizes
// stand on both sides of such steps (3 and 4, 7 and 8) and of the refill's threshold (6 and 7).
TEST_P(ClearingPoints, AGroupScoresNTimesNDivFourPlusOne) {
    const points_case c = GetParam();
    EXPECT_EQ(group_points(c.n), c.points);

    const auto group = group_of(c.n);
    settle();
    click_on(group.front());
    EXPECT_EQ(gs.score, c.points);
    EXPECT_EQ(gs.level_points, c.n);
    EXPECT_EQ(gs.vanish_list.count(), static_cast<std::size_t>(c.n));
    EXPECT_EQ(gs.tile_list.count(), 0u);
    ASSERT_EQ(gs.popup_list.count(), 1u);
    EXPECT_EQ(gs.popup_list.first()->num, c.points);
    EXPECT_EQ(gs.spawn_active, c.n > 6 ? 1 : 0) << "more than 6 tiles start a refill";
    EXPECT_EQ(gs.spawn_column, 1);
    // The tiles have only moved to vanish_list, so these pointers still hold; their links must be
    // gone.
    for (tiles* t : group) EXPECT_EQ(t->neighborslist.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClearingPoints,
                         ::testing::Values(points_case{2, 2}, points_case{3, 3}, points_case{4, 8}, points_case{6, 12},
                                           points_case{7, 14}, points_case{8, 24}, points_case{12, 48},
                                           points_case{24, 168}),
                         [](const auto& info) { return "N" + std::to_string(info.param.n); });

TEST_F(Clearing, ATwoByTwoBlockClearsFourDistinctTiles) {
    tiles* a = place(1, 0, 2);
    tiles* b = place(2, 0, 2);
    tiles* c = place(2, 1, 2);
    tiles* d = place(1, 1, 2);
    place(1, 2, 5);
    place(2, 2, 5);
    place(3, 0, 4);
    settle();
    // Set by hand, so that the zeros expected below can only come from the clear.
    gs.column_full[1] = gs.column_full[2] = 1;
    click_on(a);
    EXPECT_EQ(gs.score, 8);
    EXPECT_EQ(gs.level_points, 4);
    std::vector<tiles*> vanished;
    gs.vanish_list.each([&](tiles& t) { vanished.push_back(&t); });
    // The order follows the links round the square from the clicked tile. d touches both a and c,
    // yet must be taken once, or the score would not be that of 4 tiles.
    EXPECT_EQ(vanished, (std::vector<tiles*>{a, b, c, d}));
    EXPECT_EQ(gs.column_top[1], 0) << "lowered by two from row 2";
    EXPECT_EQ(gs.column_top[2], 0);
    EXPECT_EQ(gs.column_full[1], 0);
    EXPECT_EQ(gs.column_full[2], 0);
    EXPECT_EQ(gs.tile_list.count(), 3u);
}

TEST_F(Clearing, EmptiedColumnsReadAsEmptyAndCloseUpNextFrame) {
    const auto pair = group_of(2);  // column 1, rows 0 and 1
    // Each of these columns gets a type of its own, so the pair is the only group. Clearing it
    // lowers column 1's top from row 1 by two, to below 0, which marks the column empty.
    for (int c = 2; c <= 9; ++c) place(c, 0, static_cast<std::uint8_t>(c));
    settle();
    click_on(pair[0]);
    EXPECT_LT(gs.column_top[1], 0);
    rules_frame();
    expect_board_invariants();
}

TEST_F(Clearing, APressOnNothingOrOnAnUnlinkedTileIsUsedUp) {
    // This pair is never clicked. It keeps no_moves unset, without which the presses would wait
    // instead of being used up.
    group_of(2);
    tiles* lonely = place(5, 0, 3);
    settle();
    ASSERT_EQ(lonely->where, 0);
    click_on(lonely);
    EXPECT_EQ(input.left_presses, 0);
    click_at(300, 100);
    EXPECT_EQ(input.left_presses, 0);
    EXPECT_EQ(gs.score, 0);
    EXPECT_EQ(gs.tile_list.count(), 3u);
    EXPECT_EQ(gs.popup_list.count(), 0u);
}

TEST_F(Clearing, TheHitAreaIsTheOpenSquareAroundTheCentre) {
    const auto pair = group_of(2);
    settle();
    const tiles* t = pair[0];  // centre (41.25, 764.25)
    // 41.25 + 27 is cut to 68, which is 26.75 px from the centre and inside the 27.5 px limit.
    click_at(t->pos.x + 27, t->pos.y);
    EXPECT_EQ(gs.score, 2) << "27.5 px from the centre is outside only on the edge itself";

    // The first pair has been cleared, so the miss needs a new one in the same place; an unchanged
    // score and two tiles left show that it was not hit.
    const auto again = group_of(2);
    settle();
    click_at(69, again[0]->pos.y);  // 27.75 px right of the centre
    EXPECT_EQ(gs.score, 2);
    EXPECT_EQ(gs.tile_list.count(), 2u);
}

TEST_F(Clearing, APressWhileNoGroupExistsWaitsAndActsWhereItWentDown) {
    // Neighbours of different types form no group, so settle() leaves no_moves set and the click
    // step keeps the press.
    place(3, 0, 1);
    tiles* lonely = place(4, 0, 2);
    settle();
    ASSERT_TRUE(gs.no_moves);
    click_on(lonely);
    EXPECT_EQ(input.left_presses, 1);

    // A group appears later: the waiting press acts at its own place, on that group.
    place(5, 0, 2);
    settle();
    ASSERT_FALSE(gs.no_moves);
    // Called without a new press: the one still counted from before is what clears the group.
    click_step(gs, gl);
    EXPECT_EQ(input.left_presses, 0);
    EXPECT_EQ(gs.score, 2);
    EXPECT_TRUE(gs.vanish_list.contains(lonely));
}

TEST_F(Clearing, PressesTakenTogetherActOnceWhereTheLastWentDown) {
    const auto pair = group_of(2);  // column 1
    tiles* other = place(5, 0, 3);
    place(6, 0, 3);
    settle();
    // Both presses come before the one click step, which takes the count from 2 to 0 but uses only
    // the second position.
    press(static_cast<int>(pair[0]->pos.x), static_cast<int>(pair[0]->pos.y));
    press(static_cast<int>(other->pos.x), static_cast<int>(other->pos.y));
    ASSERT_EQ(input.left_presses, 2);
    click_step(gs, gl);
    EXPECT_EQ(input.left_presses, 0);
    EXPECT_EQ(gs.popup_list.count(), 1u) << "one clear for both presses";
    EXPECT_TRUE(gs.vanish_list.contains(other));
    EXPECT_FALSE(gs.vanish_list.contains(pair[0]));
}

TEST_F(Clearing, OnePressClearsTwoGroupsUnderThePointerInListOrder) {
    // Two overlapping tiles, possible only while tiles move: each in its own group.
    tiles* low = place(3, 0, 1);
    place(2, 0, 1);
    tiles* high = place(4, 0, 6);
    place(5, 0, 6);
    place(6, 0, 6);
    settle();
    // Moved after settle(), so the two groups stay as judged while their tiles overlap. The press
    // is then about 5 px from both centres.
    high->pos.x = low->pos.x + 10;
    click_at(low->pos.x + 5, low->pos.y);
    // Each group is scored by itself, 2 * (0 + 1) and 3 * (0 + 1); a single group of 5 would score
    // 5 * (1 + 1) = 10. The first popup, 2, shows that the tile in the lower column went first.
    EXPECT_EQ(gs.score, 2 + 3);
    EXPECT_EQ(gs.level_points, 5);
    EXPECT_EQ(gs.popup_list.count(), 2u);
    EXPECT_EQ(gs.popup_list.first()->num, 2);
    EXPECT_EQ(gs.spawn_column, 4) << "the last cleared group's column";
}

TEST_F(Clearing, ATileWhoseLinksWereTakenByAnEarlierClearClearsAlone) {
    // c still lists x from an earlier frame, but x no longer lists c (links are directed).
    // a and c overlap under the pointer; a's group takes x first, and c then clears alone.
    tiles* a = place(3, 0, 1);
    tiles* x = place(4, 0, 1);
    tiles* c = place(5, 0, 1);
    settle();
    // Done after settle(), with no board frame before the click, so the click step meets exactly
    // this one-way link.
    x->neighborslist.remove(c);
    ASSERT_TRUE(c->neighborslist.contains(x));
    c->pos.x = a->pos.x + 6;
    click_at(a->pos.x + 3, a->pos.y);
    ASSERT_EQ(gs.popup_list.count(), 2u);
    // a and x score 2 as a pair, and c alone scores 1 * (0 + 1) = 1.
    EXPECT_EQ(gs.score, 2 + 1);
    EXPECT_EQ(gs.level_points, 3);
    std::vector<tiles*> vanished;
    gs.vanish_list.each([&](tiles& t) { vanished.push_back(&t); });
    EXPECT_EQ(vanished, (std::vector<tiles*>{a, x, c})) << "x is never collected twice";
}

TEST_F(Clearing, NothingHappensWhileNoMovesIsSet) {
    const auto pair = group_of(2);
    settle();
    // Forced after settle(), which would unset it for a board with a pair. The flag alone must
    // hold the click back, and the press stays counted.
    gs.no_moves = true;
    click_on(pair[0]);
    EXPECT_EQ(input.left_presses, 1);
    EXPECT_EQ(gs.score, 0);
}

}  // namespace
}  // namespace nedor::testing
