// A fresh headless game with the recording backend, plus helpers to lay tiles on the board
// and to run the board's phases of the real frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "draw/recording_backend.h"
#include "game/board.h"
#include "game/frame.h"
#include "game/headless_game.h"
#include "game/levels.h"
#include "game/title.h"

namespace nedor::testing {

inline float rest_y(int row) { return rest_height(row); }
inline float column_x(int column) { return column * TILE_SIZE - BOARD_SHIFT; }

class board_fixture : public ::testing::Test {
protected:
    headless_game game;
    recording_backend gl;
    game_state& gs = game.gs;
    input_counters& input = game.input;
    random_source& rng = game.rng;
    frame_io io = game.io(gl);

    // Starts play on an empty board as the title screen's click does.
    void start_play() { start_game(gs); }

    // A tile resting in its cell, at rest (vel 0), not yet judged. Keeps tile_list sorted.
    tiles* place(int column, int row, std::uint8_t typ) {
        tiles* t = tiles::Create(gs, rng, column, row, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE, typ, 0.2f);
        t->pos = vec2d::Create(column_x(column), rest_y(row));
        sort_tiles(gs);
        if (gs.column_top[column] < row) gs.column_top[column] = row;
        return t;
    }

    // Puts a tile straight into grid with lock set, for judge to see without a move pass.
    void enter(tiles* t) {
        gs.grid[t->slot_x][t->slot_y] = t;
        t->lock = 1;
    }

    // Steps 3 to 7 of the frame: the board redrawn, moved and judged.
    void board_frame() { board_steps(gs, gl); }

    // Steps 3 to 11: also the level check, the spawner, the collapse and the click.
    void rules_frame() {
        board_steps(gs, gl);
        rule_steps(gs, io);
    }

    // The tile just dropped by the spawner in this frame (row 14 until its first move).
    tiles* dropped_tile() {
        tiles* found = nullptr;
        gs.tile_list.each([&](tiles& t) {
            if (t.slot_y == 14) found = &t;
        });
        return found;
    }

    // Board invariants that hold at the end of every frame.
    void expect_board_invariants() {
        int previous_x = -1, previous_y = -1;
        int count[GRID_COLUMNS] = {};
        gs.tile_list.each([&](tiles& t) {
            EXPECT_GE(t.slot_x, 1);
            EXPECT_LE(t.slot_x, 9);
            EXPECT_FALSE(t.off_board);
            EXPECT_FALSE(gs.vanish_list.contains(&t)) << "a tile in two lists";
            const bool ordered = t.slot_x > previous_x || (t.slot_x == previous_x && t.slot_y >= previous_y);
            EXPECT_TRUE(ordered) << "tile_list out of order at column " << t.slot_x << " row " << t.slot_y;
            previous_x = t.slot_x;
            previous_y = t.slot_y;
            if (t.slot_x >= 0 && t.slot_x < GRID_COLUMNS) ++count[t.slot_x];
        });
        for (int c = 1; c <= 9; ++c) EXPECT_LE(count[c], 13) << "column " << c;
    }
};

}  // namespace nedor::testing
