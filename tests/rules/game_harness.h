// The rules tests' one harness: a fresh game with the recording backend, helpers to lay
// tiles on the board and to put presses in the state, and the phases of the real frame.
// Tests take it as a fixture (board_fixture) or make one where they need several.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "board_invariants.h"
#include "draw/recording_backend.h"
#include "game/board.h"
#include "game/frame.h"
#include "game/game_over.h"
#include "game/headless_game.h"
#include "game/hud.h"
#include "game/levels.h"
#include "game/popup.h"
#include "game/title.h"

namespace nedor::testing {

inline float rest_y(int row) { return rest_height(row); }
inline float column_x(int column) { return column * TILE_SIZE - BOARD_SHIFT; }

struct game_harness {
    headless_game game;
    recording_backend gl;
    game_state& gs = game.gs;
    random_source& rng = game.gs.rng;
    untaken_input& input = game.gs.untaken;  // presses that wait for a step to take them
    std::uint32_t clock_ms = 0;              // the clock's reading for the late steps

    // Starts play on an empty board as the title screen's click does.
    void start_play() { start_game(gs); }

    // A left press at (x, y) in the scene, waiting in the state as a frame takes it in.
    void press(int x, int y, int count = 1) {
        frame_input in;
        in.left_presses = count;
        in.press_x = x;
        in.press_y = y;
        take_input(gs, in);
    }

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
        rule_steps(gs, gl);
    }

    // Steps 12 to 18 of the frame, for a board whose judging left `no_moves` as given.
    // The board steps belong to other tests.
    void late_steps(bool no_moves) {
        gs.no_moves = no_moves;
        nedor::late_steps(gs, clock_ms, gl);
    }

    // The tile just dropped by the spawner in this frame (row 14 until its first move).
    tiles* dropped_tile() {
        tiles* found = nullptr;
        gs.tile_list.each([&](tiles& t) {
            if (t.slot_y == 14) found = &t;
        });
        return found;
    }

    // The rules tests' boards never hold the whole game's documented 14th tile of a column.
    void expect_board_invariants() { EXPECT_EQ(broken_board_invariant(gs, 13), ""); }
};

class board_fixture : public ::testing::Test, public game_harness {};

}  // namespace nedor::testing
