// Falling, bouncing, stacking and sliding of tiles.
#include "game_harness.h"

#include <cmath>

namespace nedor::testing {
namespace {

using TileMotion = board_fixture;

// The column sets x as 55 * 5 - 13.75 = 261.25. The two starting heights checked here, -60 for row
// 0 and -637.5 for row 14, lie 41.25 pixels a row apart, so higher rows start further above the
// window.
TEST_F(TileMotion, CreateStartsAboveTheWindowWithPaletteColourAndShadow) {
    tiles* t = tiles::Create(gs, rng, 5, 14, vec2d::Create(55, 55), WHITE, 3, 0.2f);
    EXPECT_FLOAT_EQ(t->pos.x, 261.25f);
    EXPECT_FLOAT_EQ(t->pos.y, -637.5f);
    // Colour number 3 replaces the WHITE passed in, and the shadow is the resulting colour scaled
    // by 0.4, 0.1 and 0.1.
    EXPECT_FLOAT_EQ(t->col.r, PURPLE.r);
    EXPECT_FLOAT_EQ(t->col.g, PURPLE.g);
    EXPECT_FLOAT_EQ(t->shadow.r, 0.4f * PURPLE.r);
    EXPECT_FLOAT_EQ(t->shadow.g, 0.1f * PURPLE.g);
    EXPECT_FLOAT_EQ(t->shadow.b, 0.1f * PURPLE.b);
    EXPECT_FLOAT_EQ(t->fade, 1.0f);
    EXPECT_GE(t->nedor_speed, 0.05f);
    EXPECT_LT(t->nedor_speed, 0.2f);
    EXPECT_EQ(gs.tile_list.before(nullptr), nullptr);
    EXPECT_EQ(gs.tile_list.count(), 1u);
    EXPECT_EQ(t->where, 0);
    EXPECT_EQ(t->linked, 0);

    // Row -1 marks a decorative drop: its height is drawn at random inside the window, and its
    // shadow is not tinted by the tile's colour.
    tiles* title_drop = tiles::Create(gs, rng, 2, -1, vec2d::Create(55, 55), WHITE, 7, 0.333f);
    EXPECT_GE(title_drop->pos.y, 272.0f);
    EXPECT_LT(title_drop->pos.y, 800.0f);
    EXPECT_FLOAT_EQ(title_drop->shadow.r, 0.4f);
    EXPECT_FLOAT_EQ(title_drop->shadow.g, 0.1f);
    EXPECT_FLOAT_EQ(title_drop->shadow.b, 0.1f);
    EXPECT_EQ(gs.tile_list.before(title_drop), t) << "appended at the end";

    tiles* keeps_colour = tiles::Create(gs, rng, 1, 0, vec2d::Create(55, 55), ORANGE, 10, 0.2f);
    EXPECT_FLOAT_EQ(keeps_colour->col.g, ORANGE.g) << "colour numbers of 10 and more keep the colour given";
    EXPECT_FLOAT_EQ(keeps_colour->pos.y, -60.0f);
}

TEST_F(TileMotion, DroppedIntoAnEmptyColumnSettlesOnTheFloor) {
    tiles* t = tiles::Create(gs, rng, 5, 14, vec2d::Create(55, 55), WHITE, 3, 0.2f);
    int frames = 0;
    // The frame limit ends the loop if the tile never settles, and the check on frames below then
    // fails.
    while (frames < 600 && !(t->lock && std::fabs(t->pos.y - 764.25f) < 0.01f)) {
        board_frame();
        ++frames;
    }
    EXPECT_EQ(t->slot_y, 0);
    EXPECT_FLOAT_EQ(t->ground, 764.25f);
    EXPECT_NEAR(t->pos.y, 764.25f, 0.01f);
    EXPECT_LT(frames, 600);
    // column_top holds the row of the topmost tile, not a count: 0 for a single tile, 1 for two.
    EXPECT_EQ(gs.column_top[5], 0);
    EXPECT_EQ(gs.grid[5][0], t);
}

// The position moves by the speed from before gravity is added, so the first frame leaves y at
// -637.5 and only raises the speed to 0.5; the second moves by that 0.5.
TEST_F(TileMotion, FallsWithGravityHalfAPixelPerFrame) {
    tiles* t = tiles::Create(gs, rng, 5, 14, vec2d::Create(55, 55), WHITE, 3, 0.2f);
    board_frame();
    EXPECT_FLOAT_EQ(t->pos.y, -637.5f);
    EXPECT_FLOAT_EQ(t->vel.y, 0.5f);
    board_frame();
    EXPECT_FLOAT_EQ(t->pos.y, -637.0f);
    EXPECT_FLOAT_EQ(t->vel.y, 1.0f);
}

TEST_F(TileMotion, StacksFiftyFivePixelsAboveTheTileBelowOnceInsideTheWindow) {
    tiles* bottom = place(3, 0, 1);
    tiles* top = tiles::Create(gs, rng, 3, 14, vec2d::Create(55, 55), WHITE, 2, 0.2f);
    sort_tiles(gs);
    bool saw_far_rule = false, saw_stacked_rule = false;
    for (int frame = 0; frame < 600; ++frame) {
        // Read before the frame, because the tile's height before it moves decides which rule sets
        // its ground. Up to y = -20 the ground is the fixed height of its row, 764.25 - 55 =
        // 709.25; below that it follows the actual position of the tile underneath.
        const bool above_window = top->pos.y <= -20;
        board_frame();
        EXPECT_EQ(top->slot_y, 1);
        if (above_window) {
            EXPECT_FLOAT_EQ(top->ground, 709.25f) << "frame " << frame;
            saw_far_rule = true;
        } else {
            EXPECT_FLOAT_EQ(top->ground, bottom->pos.y - 55) << "frame " << frame;
            saw_stacked_rule = true;
        }
    }
    // Both flags are needed, or a tile that stayed on one side of the limit would pass with half
    // of the rule untested.
    EXPECT_TRUE(saw_far_rule);
    EXPECT_TRUE(saw_stacked_rule);
    EXPECT_NEAR(top->pos.y, 709.25f, 0.01f);
    EXPECT_EQ(gs.column_top[3], 1);
}

struct bounce_case {
    const char* name;
    std::uint8_t linked;
    float push_from_below;  // speed of the tile below at contact
};

class TileBounce : public board_fixture, public ::testing::WithParamInterface<bounce_case> {};

// The tile starts 1 pixel above its ground at speed 5 and so passes it by 4. In the plain case the
// new speed is -0.2 * 5 = -1, and the position is pulled back by 0.75 * (-1 + 4) = 2.25, leaving
// it 1.75 below the ground for this move. A linked tile uses 0.1 instead of its bounce, and a
// rising tile below adds a quarter of its speed.
TEST_P(TileBounce, ReversesTheSpeedWithTheDampingAndPush) {
    const bounce_case c = GetParam();
    tiles* t = nullptr;
    float ground = 764.25f;
    tiles* below = nullptr;
    if (c.push_from_below != 0) {
        below = place(4, 0, 1);
        below->vel.y = c.push_from_below;
        t = place(4, 1, 2);
        ground = below->pos.y - 55;
    } else {
        t = place(4, 0, 2);
    }
    t->bounce = 0.2f;
    t->linked = c.linked;
    t->pos.y = ground - 1;
    t->vel.y = 5;
    // Move only this tile: the tile below keeps its speed for the push.
    t->move(gs);
    const float damping = c.linked ? 0.1f : 0.2f;
    const float expected_vel = 0.25f * c.push_from_below - damping * 5;
    EXPECT_FLOAT_EQ(t->vel.y, expected_vel);
    const float passed = ground - 1 + 5;
    EXPECT_FLOAT_EQ(t->pos.y, passed - 0.75f * (expected_vel - (ground - passed)));
}

INSTANTIATE_TEST_SUITE_P(Cases, TileBounce,
                         ::testing::Values(bounce_case{"Plain", 0, 0}, bounce_case{"Linked", 1, 0},
                                           bounce_case{"PushedByTheTileBelow", 0, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Several frames are run so that gravity creeping in would show as a lost lock or a shifted tile.
TEST_F(TileMotion, ATileAtItsRestPointWithNoSpeedStaysLocked) {
    tiles* t = place(2, 0, 1);
    for (int i = 0; i < 5; ++i) {
        board_frame();
        EXPECT_EQ(t->lock, 1);
        EXPECT_FLOAT_EQ(t->pos.y, 764.25f);
    }
}

struct slide_case {
    int row;
    int moves;  // the move in which go reaches 0
};

class TileSlide : public board_fixture, public ::testing::WithParamInterface<slide_case> {};

TEST_P(TileSlide, GoReachesZeroOnTheExpectedMove) {
    const slide_case c = GetParam();
    tiles* t = nullptr;
    // Fills the column up to the wanted row with alternating colours 1 and 2, so that no tile
    // matches the one below. t ends up as the top tile, the only one told to slide.
    for (int row = 0; row <= c.row; ++row) t = place(6, row, static_cast<std::uint8_t>(1 + row % 2));
    t->go = 1;
    int moves = 0;
    bool hopped = false;
    while (t->go != 0 && moves < 1000) {
        board_frame();
        ++moves;
        // The tile already belongs to column 6 but is still drawn one column (55 pixels) to the
        // right, and glides left from there.
        if (moves == 1) {
            hopped = t->vel.y <= -2 + 0.01f;
            EXPECT_FLOAT_EQ(t->pos.x, column_x(6) + 55) << "the first step draws the tile where it was";
        }
    }
    EXPECT_TRUE(hopped) << "a slide starts with a hop";
    EXPECT_EQ(moves, c.moves);
    EXPECT_FLOAT_EQ(t->pos.x, column_x(6));
}

// The higher the row, the longer the slide: 22 moves on the floor, 229 in row 12. The loop's limit
// of 1000 has to stay above the longest case.
INSTANTIATE_TEST_SUITE_P(Rows, TileSlide,
                         ::testing::Values(slide_case{0, 22}, slide_case{1, 24}, slide_case{6, 41},
                                           slide_case{12, 229}),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

TEST_F(TileMotion, RemovingTheTilesBelowLetsATileFall) {
    tiles* bottom = place(7, 0, 1);
    tiles* top = place(7, 1, 2);
    // One frame with both tiles in place confirms row 1 first, so that the later row 0 comes from
    // the removal. A single frame must then give the new row and ground, release the lock and
    // start the fall.
    board_frame();
    EXPECT_EQ(top->slot_y, 1);
    leave_board(gs, *bottom);
    board_frame();
    EXPECT_EQ(top->slot_y, 0);
    EXPECT_FLOAT_EQ(top->ground, 764.25f);
    EXPECT_EQ(top->lock, 0);
    EXPECT_GT(top->vel.y, 0);
}

// The list is sorted by column, then from the floor upwards. dropped was added before c but must
// end after it, while b and twin, both made for column 2 and row 0, stay in the order they were
// added.
TEST_F(TileMotion, SortPutsANewDropLastInItsColumnAndKeepsEqualKeysInOrder) {
    tiles* a = place(4, 0, 1);
    tiles* b = place(2, 0, 1);
    tiles* dropped = tiles::Create(gs, rng, 4, 14, vec2d::Create(55, 55), WHITE, 1, 0.2f);
    tiles* c = place(4, 1, 1);
    tiles* twin = tiles::Create(gs, rng, 2, 0, vec2d::Create(55, 55), WHITE, 1, 0.2f);
    sort_tiles(gs);
    std::vector<tiles*> order;
    gs.tile_list.each([&](tiles& t) { order.push_back(&t); });
    EXPECT_EQ(order, (std::vector<tiles*>{b, twin, a, c, dropped}));
    EXPECT_EQ(tiles::CompareY(*a, *b), 0);
    EXPECT_EQ(tiles::CompareY(*b, *a), 0);
    // The comparison answers 1 when the first tile belongs after the second and 0 otherwise, with
    // no negative result for the reverse order.
    EXPECT_EQ(tiles::CompareX(*a, *b), 1);
    EXPECT_EQ(tiles::CompareX(*b, *a), 0);
}

}  // namespace
}  // namespace nedor::testing
