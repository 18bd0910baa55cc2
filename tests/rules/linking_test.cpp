// Linking resting tiles to lined-up neighbours of their colour, and collecting a group.
#include "game_harness.h"

namespace nedor::testing {
namespace {

class Linking : public board_fixture {
protected:
    // A resting tile entered into grid, as the move pass would leave it.
    tiles* rest(int column, int row, std::uint8_t typ) {
        tiles* t = place(column, row, typ);
        enter(t);
        return t;
    }

    std::vector<tiles*> collect(tiles* clicked) {
        tile_group group;
        clicked->destroy(gs, gl, group);
        std::vector<tiles*> out;
        group.each([&](tiles& t) { out.push_back(&t); });
        return out;
    }
};

struct alignment_case {
    const char* name;
    int dx_column, dy_row;  // where the neighbour sits
    float offset;           // how far it is off the line (y for side by side, x above or below)
    bool links;
    std::uint8_t bit;
    int row = 1;  // the tile's row; the board's rows are 0 to 12
};

class LinkingAlignment : public Linking, public ::testing::WithParamInterface<alignment_case> {};

TEST_P(LinkingAlignment, LinksOnlyWithinFivePixelsStrictly) {
    const alignment_case c = GetParam();
    tiles* t = rest(4, c.row, 3);
    tiles* n = rest(4 + c.dx_column, c.row + c.dy_row, 3);
    if (c.dx_column != 0)
        n->pos.y += c.offset;
    else
        n->pos.x += c.offset;
    t->judge(gs);
    EXPECT_EQ(t->where, c.links ? c.bit : 0);
    EXPECT_EQ(t->linked, c.links ? 1 : 0);
    EXPECT_EQ(t->neighborslist.count(), c.links ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkingAlignment,
                         ::testing::Values(alignment_case{"LeftLevel", -1, 0, 0, true, LINK_LEFT},
                                           alignment_case{"LeftJustInside", -1, 0, 4.99f, true, LINK_LEFT},
                                           alignment_case{"LeftFivePixelsOff", -1, 0, 5, false, LINK_LEFT},
                                           alignment_case{"RightFivePixelsAbove", 1, 0, -5, false, LINK_RIGHT},
                                           alignment_case{"RightJustInside", 1, 0, -4.99f, true, LINK_RIGHT},
                                           alignment_case{"BelowLinedUp", 0, -1, 0, true, LINK_BELOW},
                                           alignment_case{"BelowSlidingFivePixels", 0, -1, 5, false, LINK_BELOW},
                                           alignment_case{"AboveJustInside", 0, 1, -4.99f, true, LINK_ABOVE},
                                           alignment_case{"AboveFarUpButLinedUp", 0, 1, 0, true, LINK_ABOVE},
                                           // The top row: the tile below it looks up into it, and it looks down.
                                           alignment_case{"AboveIntoTheTopRow", 0, 1, 0, true, LINK_ABOVE, 11},
                                           alignment_case{"BelowFromTheTopRow", 0, -1, 0, true, LINK_BELOW, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Linking, AboveIsTestedOnXOnlyHoweverFarTheTileStillIsAbove) {
    tiles* t = rest(4, 0, 3);
    tiles* falling = rest(4, 1, 3);
    falling->pos.y = -300;
    falling->lock = 0;
    t->judge(gs);
    EXPECT_EQ(t->where, LINK_ABOVE);
}

TEST_F(Linking, OtherColoursAndEmptyCellsDoNotLink) {
    tiles* t = rest(4, 1, 3);
    rest(3, 1, 2);
    rest(4, 0, 5);
    t->judge(gs);
    EXPECT_EQ(t->where, 0);
    EXPECT_EQ(t->linked, 0);
    EXPECT_EQ(t->neighborslist.count(), 0u);
}

TEST_F(Linking, NeighboursAreListedLeftRightBelowAbove) {
    tiles* t = rest(5, 5, 2);
    tiles* above = rest(5, 6, 2);
    tiles* below = rest(5, 4, 2);
    tiles* right = rest(6, 5, 2);
    tiles* left = rest(4, 5, 2);
    t->judge(gs);
    EXPECT_EQ(t->where, LINK_LEFT | LINK_RIGHT | LINK_BELOW | LINK_ABOVE);
    std::vector<tiles*> order;
    t->neighborslist.each([&](tiles& n) { order.push_back(&n); });
    EXPECT_EQ(order, (std::vector<tiles*>{left, right, below, above}));
}

TEST_F(Linking, EdgeTilesNeverLookOutsideTheBoard) {
    // Column 1 has no left test, column 9 no right test, row 12 no above test: cells there
    // hold decoys that would match if they were read.
    tiles* low_left = rest(1, 0, 4);
    gs.grid[0][0] = rest(2, 3, 4);
    low_left->judge(gs);
    EXPECT_EQ(low_left->where, 0);

    tiles* top = rest(9, 12, 4);
    top->judge(gs);
    EXPECT_EQ(top->where, 0);
}

TEST_F(Linking, ATileThatIsNotAtRestKeepsItsLastLinks) {
    tiles* a = rest(3, 0, 1);
    tiles* b = rest(4, 0, 1);
    a->judge(gs);
    b->judge(gs);
    ASSERT_EQ(a->where, LINK_RIGHT);
    // a begins to fall: its cell neighbour changes but nothing is re-judged.
    a->lock = 0;
    gs.grid[4][0] = nullptr;
    a->judge(gs);
    EXPECT_EQ(a->where, LINK_RIGHT);
    EXPECT_EQ(a->linked, 1);
    EXPECT_TRUE(a->neighborslist.contains(b));
    // Still clickable: its group is collected from the links it had.
    EXPECT_EQ(collect(a), (std::vector<tiles*>{a, b}));
}

TEST_F(Linking, ARowOfThreeClickedInTheMiddleCollectsMiddleLeftRight) {
    tiles* left = rest(3, 0, 6);
    tiles* middle = rest(4, 0, 6);
    tiles* right = rest(5, 0, 6);
    gs.tile_list.walk([&](tiles& t) { t.judge(gs); });
    EXPECT_EQ(collect(middle), (std::vector<tiles*>{middle, left, right}));
}

TEST_F(Linking, ATwoByTwoBlockListsOneTileTwice) {
    tiles* a = rest(1, 0, 2);
    tiles* b = rest(2, 0, 2);
    tiles* c = rest(2, 1, 2);
    tiles* d = rest(1, 1, 2);
    gs.tile_list.walk([&](tiles& t) { t.judge(gs); });
    gl.clear();
    EXPECT_EQ(collect(a), (std::vector<tiles*>{a, b, c, d, d}));

    // Every visit flashes its tile: five yellow lights with falloff 0.9321.
    const auto quads = gl.quads();
    ASSERT_EQ(quads.size(), 5u);
    for (const recorded_quad& q : quads) {
        EXPECT_FLOAT_EQ(q.falloff, 0.9321f);
        EXPECT_FLOAT_EQ(q.corner[0].g, YELLOW.g);
        EXPECT_FLOAT_EQ(q.corner[2].b, YELLOW.b);
        EXPECT_FLOAT_EQ(q.corner[2].x - q.corner[0].x, 55.0f);
    }
    EXPECT_FLOAT_EQ(quads[0].corner[0].x, a->pos.x - 27.5f);
    EXPECT_FLOAT_EQ(quads[0].corner[0].y, a->pos.y - 27.5f);
}

TEST_F(Linking, NeverCollectsATileThatHasLeftTheBoard) {
    // A stale link: a moving tile still lists a tile that has since been cleared.
    tiles* gone = rest(3, 0, 1);
    tiles* stale = rest(4, 0, 1);
    stale->judge(gs);
    ASSERT_TRUE(stale->neighborslist.contains(gone));
    stale->lock = 0;
    leave_board(gs, *gone);
    EXPECT_FALSE(stale->neighborslist.contains(gone)) << "leaving the board unlinks a tile everywhere";
    EXPECT_EQ(gone->neighborslist.count(), 0u);

    // Even a link made behind our back is not followed to a tile off the board.
    stale->neighborslist.append(gone);
    EXPECT_EQ(collect(stale), (std::vector<tiles*>{stale}));
}

TEST_F(Linking, CollectionStaysFiniteWhenLinksFormACycle) {
    // Links in a ring that no judging pass would leave, one of them to the tile itself.
    tiles* a = place(2, 0, 1);
    tiles* b = place(3, 0, 1);
    tiles* c = place(4, 0, 1);
    a->neighborslist.append(b);
    b->neighborslist.append(c);
    c->neighborslist.append(a);
    c->neighborslist.append(c);
    const auto group = collect(a);
    ASSERT_FALSE(group.empty());
    EXPECT_EQ(group.front(), a);
    EXPECT_LE(group.size(), 10u);
}

}  // namespace
}  // namespace nedor::testing
