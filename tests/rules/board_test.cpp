// The board rules: judging pass, drop spawner walk and collapse of empty columns.
#include "game_harness.h"

namespace nedor::testing {
namespace {

using Board = board_fixture;

// The flag is lowered first, so a true value afterwards can only have been set by judging_pass
// itself.
TEST_F(Board, AnEmptyBoardHasNoMoves) {
    gs.no_moves = false;
    judging_pass(gs);
    EXPECT_TRUE(gs.no_moves);
}

// One pair is enough to lower the flag: columns 3 and 4 touch in row 0 and share typ 2. The lone
// tile in column 6 shows that a tile without links does not raise it again. A whole board_frame is
// run because place does not enter tiles into grid.
TEST_F(Board, OneLinkedPairClearsNoMoves) {
    place(3, 0, 2);
    place(4, 0, 2);
    place(6, 0, 5);
    board_frame();
    EXPECT_FALSE(gs.no_moves);
}

// Fourteen frames take the walk past both edges. It turns on an edge column without dropping there
// twice or losing a frame: 8, 9, 8 on the right and 2, 1, 2 on the left.
TEST_F(Board, TheRefillOfANewGameSweepsFromColumnEight) {
    start_play();
    std::vector<int> columns;
    for (int frame = 0; frame < 14; ++frame) {
        board_frame();
        level_check(gs);
        drop_spawner(gs);
        // Read after drop_spawner and before the next board_frame, whose move pass takes the tile
        // out of row 14, by which dropped_tile knows it.
        tiles* dropped = dropped_tile();
        ASSERT_NE(dropped, nullptr) << "frame " << frame;
        columns.push_back(dropped->slot_x);
        collapse_step(gs);
    }
    EXPECT_EQ(columns, (std::vector<int>{8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5}));
}

TEST_F(Board, TheWalkStepsOnceMoreOverAMarkedColumn) {
    start_play();
    gs.spawn_column = 4;
    gs.spawn_step = 1;
    // The mark costs the walk one extra step: from column 4 with step 1 it goes to 4 + 1 + 1 = 6.
    gs.column_full[5] = 1;
    drop_spawner(gs);
    EXPECT_EQ(gs.spawn_column, 6);

    // When the second column is marked too the walk stays on it; the next frame tests it
    // afresh against column_top.
    gs.spawn_column = 4;
    // Column 5 keeps its mark from above, so both columns ahead are marked now. The walk still
    // takes one extra step at most.
    gs.column_full[6] = 1;
    drop_spawner(gs);
    EXPECT_EQ(gs.spawn_column, 6);
    gs.column_top[6] = 3;
    drop_spawner(gs);
    EXPECT_NE(dropped_tile(), nullptr);
    // dropped_tile keeps the last match in tile_list, so tiles still in row 14 of column 4 do not
    // hide this one.
    EXPECT_EQ(dropped_tile()->slot_x, 6);
    EXPECT_EQ(gs.column_full[6], 0) << "a drop clears the column's mark";
}

struct drop_test_case {
    int top_row;
    bool drops;
};

class BoardDropTest : public board_fixture, public ::testing::WithParamInterface<drop_test_case> {};

// The two cases lie on either side of the limit. A column topped at row 11 has row 12 free and
// takes the tile; one topped at row 12 already holds its 13 tiles, so it gets the mark instead.
TEST_P(BoardDropTest, AColumnTakesADropBelowRowTwelveOnly) {
    start_play();
    gs.spawn_column = 3;
    gs.column_top[3] = GetParam().top_row;
    drop_spawner(gs);
    EXPECT_EQ(dropped_tile() != nullptr, GetParam().drops);
    EXPECT_EQ(gs.column_full[3], GetParam().drops ? 0 : 1);
    EXPECT_EQ(gs.spawn_active, 1) << "other columns are not yet marked";
}

INSTANTIATE_TEST_SUITE_P(Rows, BoardDropTest, ::testing::Values(drop_test_case{11, true}, drop_test_case{12, false}),
                         [](const auto& info) { return "TopRow" + std::to_string(info.param.top_row); });

TEST_F(Board, TheRefillEndsInTheFrameItFindsTheLastColumnFull) {
    start_play();
    for (int c = 1; c <= 9; ++c) {
        gs.column_top[c] = 12;
        // Column 4 is as full as the others but not marked yet. The single call below has to
        // refuse the drop, see that no column is left and end the refill.
        gs.column_full[c] = c == 4 ? 0 : 1;
    }
    gs.spawn_column = 4;
    drop_spawner(gs);
    EXPECT_EQ(gs.spawn_active, 0);
    EXPECT_EQ(gs.tile_list.count(), 0u);
}

TEST_F(Board, AWalkLeftOffColumnOneRestsOnColumnZeroForOneFrame) {
    // A click in column 1 while the walk heads left.
    start_play();
    // A walk that gets to column 1 by itself has turned in time, as the refill sweep shows. One
    // that is put there with step -1 drops its tile and then steps to 1 - 1 = 0.
    gs.spawn_column = 1;
    gs.spawn_step = -1;
    drop_spawner(gs);
    ASSERT_NE(dropped_tile(), nullptr);
    EXPECT_EQ(dropped_tile()->slot_x, 1);
    EXPECT_EQ(gs.spawn_column, 0);
    // These two steps finish the frame and move the tile out of row 14, so that dropped_tile can
    // return null after the next drop_spawner.
    collapse_step(gs);
    board_frame();

    drop_spawner(gs);
    EXPECT_EQ(dropped_tile(), nullptr) << "column 0 takes no drop";
    EXPECT_EQ(gs.column_full[0], 0) << "and gets no mark";
    EXPECT_EQ(gs.column_top[0], 0);
    // The idle frame is spent on the turn: step becomes 1 and the walk goes to 0 + 1 = 1, ready to
    // drop in the next call.
    EXPECT_EQ(gs.spawn_column, 1);
    EXPECT_EQ(gs.spawn_step, 1);

    drop_spawner(gs);
    ASSERT_NE(dropped_tile(), nullptr);
    EXPECT_EQ(dropped_tile()->slot_x, 1);
}

TEST_F(Board, AWalkRightOffColumnNineRestsOnColumnTenForOneFrame) {
    // A click in column 9 while the walk heads right. The board has no column 10: that
    // frame drops nothing, marks nothing, and the walk comes back to column 9 heading left.
    start_play();
    gs.spawn_column = 9;
    gs.spawn_step = 1;
    drop_spawner(gs);
    ASSERT_NE(dropped_tile(), nullptr);
    EXPECT_EQ(dropped_tile()->slot_x, 9);
    EXPECT_EQ(gs.spawn_column, 10);
    collapse_step(gs);
    board_frame();
    // Whole arrays are kept and compared because column 10 has no entry to look at. A write meant
    // for it that landed in another column would show here.
    const auto column_full_before = gs.column_full;
    const auto column_top_before = gs.column_top;

    drop_spawner(gs);
    EXPECT_EQ(dropped_tile(), nullptr);
    EXPECT_EQ(gs.column_full, column_full_before);
    EXPECT_EQ(gs.column_top, column_top_before);
    EXPECT_EQ(gs.spawn_column, 9);
    EXPECT_EQ(gs.spawn_step, -1);

    drop_spawner(gs);
    ASSERT_NE(dropped_tile(), nullptr);
    EXPECT_EQ(dropped_tile()->slot_x, 9);
    EXPECT_EQ(gs.spawn_column, 8);
}

// Lays out columns by hand with tile_list, grid and column_top in agreement, so that collapse_step
// can run without a board frame before it. A column counts as empty when its column_top is below
// 0, which is why the tests name their gaps through mark_empty.
class Collapse : public board_fixture {
protected:
    // A settled column of `height` tiles, entered into grid as the move pass leaves it.
    std::vector<tiles*> column(int c, int height) {
        std::vector<tiles*> out;
        for (int row = 0; row < height; ++row) {
            // Tiles next to each other, up or across, differ by one in c + row and so in typ.
            // Column 4 reads 2, 3, 1 from the bottom.
            tiles* t = place(c, row, static_cast<std::uint8_t>(1 + (c + row) % 3));
            gs.grid[c][row] = t;
            out.push_back(t);
        }
        // column_top is the row of the top tile and not a count: three tiles give 2.
        gs.column_top[c] = height - 1;
        return out;
    }

    void mark_empty(std::initializer_list<int> columns) {
        for (int c : columns) gs.column_top[c] = -1;
    }

    // A shift has to change slot_x, go, grid and column_top together. go is -1 for a column that
    // moved right, 1 for one that moved left and 0 for one that stayed.
    void expect_column(const std::vector<tiles*>& tiles_of_column, int c, float go) {
        for (std::size_t row = 0; row < tiles_of_column.size(); ++row) {
            EXPECT_EQ(tiles_of_column[row]->slot_x, c);
            EXPECT_FLOAT_EQ(tiles_of_column[row]->go, go);
            EXPECT_EQ(gs.grid[c][row], tiles_of_column[row]);
        }
        EXPECT_EQ(gs.column_top[c], static_cast<int>(tiles_of_column.size()) - 1);
    }
};

// Column 1 crosses both gaps in a single pass, from 1 to 3, and its go is still -1, not -2.
TEST_F(Collapse, OnePassClosesTheLeftSideTowardColumnFive) {
    const auto one = column(1, 3);
    const auto four = column(4, 2);
    const auto five = column(5, 4);
    mark_empty({2, 3});
    for (int c = 6; c <= 9; ++c) column(c, 1);
    collapse_step(gs);
    expect_column(one, 3, -1.0f);
    expect_column(four, 4, 0.0f);
    expect_column(five, 5, 0.0f);
    EXPECT_LT(gs.column_top[1], 0);
    EXPECT_LT(gs.column_top[2], 0);
    // The cells left behind must be cleared in every row, or grid would still point at tiles whose
    // slot_x is now 3.
    for (int row = 0; row < GRID_ROWS; ++row) {
        EXPECT_EQ(gs.grid[1][row], nullptr);
        EXPECT_EQ(gs.grid[2][row], nullptr);
    }
}

// With two gaps at 6 and 7, the first pass brings 8 and 9 only to 7 and 8. Column 6 is still empty
// then and is filled by the second pass.
TEST_F(Collapse, TheRightSideClosesOneColumnAPass) {
    for (int c = 1; c <= 5; ++c) column(c, 1);
    const auto eight = column(8, 2);
    const auto nine = column(9, 3);
    mark_empty({6, 7});
    collapse_step(gs);
    expect_column(eight, 7, 1.0f);
    expect_column(nine, 8, 1.0f);
    EXPECT_LT(gs.column_top[6], 0);
    EXPECT_LT(gs.column_top[9], 0);

    // Only column eight's go is reset, so its 1 afterwards proves a new shift. Column nine still
    // has the 1 of the first pass and must read 1 again: go is set, not added up.
    for (tiles* t : eight) t->go = 0;
    collapse_step(gs);
    expect_column(eight, 6, 1.0f);
    expect_column(nine, 7, 1.0f);
}

TEST_F(Collapse, ColumnsFiveAndSixNeverMove) {
    const auto four = column(4, 2);
    const auto six = column(6, 2);
    const auto seven = column(7, 2);
    mark_empty({1, 2, 3, 5, 8, 9});
    collapse_step(gs);
    // The gap at 5 is filled from the left; column 6 stays put.
    expect_column(four, 5, -1.0f);
    expect_column(six, 6, 0.0f);
    expect_column(seven, 7, 0.0f);
}

// Column 6 can receive a column although its own tiles never leave it.
TEST_F(Collapse, AGapAtColumnSixIsFilledFromTheRight) {
    for (int c = 1; c <= 5; ++c) column(c, 1);
    const auto seven = column(7, 2);
    column(8, 1);
    column(9, 1);
    mark_empty({6});
    collapse_step(gs);
    expect_column(seven, 6, 1.0f);
}

TEST_F(Collapse, EmptyOuterColumnsShiftEveryFrameAndResort) {
    for (int c = 3; c <= 7; ++c) column(c, 1);
    mark_empty({1, 2, 8, 9});
    gs.column_full[1] = 1;
    gs.column_full[9] = 1;
    for (int frame = 0; frame < 3; ++frame) {
        // Lowered by hand before each pass, so that every pass has to raise it anew even though no
        // column has a gap to close.
        gs.resort = false;
        collapse_step(gs);
        EXPECT_TRUE(gs.resort) << "frame " << frame;
        EXPECT_EQ(gs.column_full[1], 0);
        EXPECT_EQ(gs.column_full[9], 0);
    }
}

TEST_F(Collapse, ATileDroppedThisFrameIsNotInTheGridAndStays) {
    for (int c = 3; c <= 9; ++c) column(c, 1);
    const auto one = column(1, 1);
    mark_empty({2});
    // Made without place, this tile is in tile_list but in no grid cell. collapse_step moves what
    // grid holds, so the settled tile goes to column 2 and this one keeps slot_x 1.
    tiles* dropped = tiles::Create(gs, rng, 1, 14, vec2d::Create(55, 55), WHITE, 1, 0.2f);
    collapse_step(gs);
    expect_column(one, 2, -1.0f);
    EXPECT_EQ(dropped->slot_x, 1);
    EXPECT_EQ(dropped->go, 0.0f);
}

TEST_F(Collapse, ResortsTileListByColumnThenRow) {
    const auto one = column(1, 2);
    mark_empty({2});
    for (int c = 3; c <= 9; ++c) column(c, 1);
    collapse_step(gs);
    expect_board_invariants();
    EXPECT_EQ(gs.tile_list.first(), one[0]);
    EXPECT_EQ(gs.tile_list.before(one[1]), one[0]);
}

TEST_F(Board, AHeadlessRefillFillsTheWholeBoard) {
    start_play();
    int frames = 0;
    // The refill is over only when the spawner has stopped and the tiles have come to rest. The
    // cap makes a refill that never ends fail instead of hanging.
    while (frames < 3000 && (gs.spawn_active || !board_at_rest(gs))) {
        rules_frame();
        expect_board_invariants();
        ++frames;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_LT(frames, 3000);
    EXPECT_EQ(gs.spawn_active, 0);
    ASSERT_EQ(gs.tile_list.count(), 117u);
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(gs.column_top[c], 12) << "column " << c;
    int index = 0;
    gs.tile_list.each([&](tiles& t) {
        // The list runs up each column in turn: index 0 is column 1 row 0, index 13 is column 2
        // row 0, and the last, 116, is column 9 row 12.
        EXPECT_EQ(t.slot_x, 1 + index / 13);
        EXPECT_EQ(t.slot_y, index % 13);
        EXPECT_NEAR(t.pos.x, column_x(t.slot_x), 0.001f);
        EXPECT_NEAR(t.pos.y, rest_y(t.slot_y), 0.05f);
        EXPECT_EQ(gs.grid[t.slot_x][t.slot_y], &t);
        ++index;
    });
    // Another frame changes nothing: the spawner stays idle.
    rules_frame();
    EXPECT_EQ(gs.tile_list.count(), 117u);
    EXPECT_EQ(gs.spawn_active, 0);
}

TEST_F(Board, AFourteenthTileIsHeldWithoutWritingOutsideItsColumn) {
    // A click clears the whole of column 5 (clicked there) while column 4 is full: the next
    // frame drops into column 5, then shifts column 4 into it, which so holds 14 tiles.
    for (int c = 1; c <= 9; ++c) {
        if (c == 5) continue;
        for (int row = 0; row < 13; ++row) place(c, row, static_cast<std::uint8_t>(1 + (c * 13 + row) % 9 / 3));
    }
    gs.column_top[5] = -1;
    gs.title_mode = 0;
    gs.spawn_active = 1;
    gs.spawn_column = 5;
    gs.spawn_step = 1;
    rules_frame();

    int in_column_five = 0;
    tiles* fourteenth = nullptr;
    gs.tile_list.each([&](tiles& t) {
        if (t.slot_x == 5) ++in_column_five;
        if (t.slot_y == 14) fourteenth = &t;
    });
    // The spawner runs before the collapse, so the new tile is already in column 5 when the 13
    // tiles of column 4 arrive: 1 + 13 = 14.
    EXPECT_EQ(in_column_five, 14);
    ASSERT_NE(fourteenth, nullptr);

    // Frames go on: the extra tile takes row 13, is kept in tile_list only, and no cell of
    // another column (or outside grid) ever holds it.
    for (int frame = 0; frame < 400; ++frame) {
        rules_frame();
        for (int c = 0; c < GRID_COLUMNS; ++c)
            for (int row = 0; row < GRID_ROWS; ++row) {
                tiles* cell = gs.grid[c][row];
                EXPECT_NE(cell, fourteenth);
                if (cell != nullptr) {
                    EXPECT_EQ(cell->slot_x, c);
                    EXPECT_EQ(cell->slot_y, row);
                }
            }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(fourteenth->slot_x, 5);
    EXPECT_EQ(fourteenth->slot_y, 13);
    // column_top counts the extra tile in row 13 although no grid cell holds it, so the spawner
    // sees this column as full.
    EXPECT_EQ(gs.column_top[5], 13);
    EXPECT_NEAR(fourteenth->pos.y, rest_y(13), 0.05f);
    EXPECT_EQ(gs.spawn_active, 0) << "the refill finds every column full and ends";
    EXPECT_TRUE(gs.tile_list.contains(fourteenth));
}

}  // namespace
}  // namespace nedor::testing
