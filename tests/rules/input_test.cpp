// The input a frame takes in and the steps take from the state: counts add up frame by
// frame, a new press brings its own place, every take_ reads and clears its own count
// only; the exit test reads the close request first and looks at Escape only when it is
// clear; a click that nobody takes stays in the state for a later frame.
#include <gtest/gtest.h>

#include "base/frame_input.h"
#include "draw/null_backend.h"
#include "game/frame.h"
#include "game/state_hash.h"

namespace nedor {
namespace {

frame_input input(int presses, int x, int y, int escape = 0, int close = 0) {
    frame_input in;
    in.left_presses = presses;
    in.press_x = x;
    in.press_y = y;
    in.escape_presses = escape;
    in.close_requests = close;
    return in;
}

TEST(UntakenInput, CountsAddUpAndTheLastPressGivesThePlace) {
    untaken_input u;
    u.add(input(2, 10, 20, 1, 0));
    u.add(input(0, 99, 99, 0, 1));  // no press: the place stays where the last press was
    EXPECT_EQ(u.left_presses, 2);
    EXPECT_EQ(u.press_x, 10);
    EXPECT_EQ(u.press_y, 20);
    u.add(input(1, 30, 40));
    EXPECT_EQ(u.left_presses, 3);
    EXPECT_EQ(u.press_x, 30);
    EXPECT_EQ(u.press_y, 40);
    EXPECT_EQ(u.escape_presses, 1);
    EXPECT_EQ(u.close_requests, 1);
}

struct take_case {
    const char* name;
    int (untaken_input::*take)();
    std::int32_t untaken_input::*counter;
};

TEST(UntakenInput, TakeReadsAndClearsItsOwnCountOnly) {
    const take_case cases[] = {
        {"close", &untaken_input::take_close_requests, &untaken_input::close_requests},
        {"escape", &untaken_input::take_escape_presses, &untaken_input::escape_presses},
        {"left", &untaken_input::take_left_presses, &untaken_input::left_presses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        untaken_input u;
        u.add(input(4, 123, 456, 3, 2));
        const untaken_input before = u;
        EXPECT_EQ((u.*c.take)(), before.*c.counter);
        EXPECT_EQ(u.*c.counter, 0);
        EXPECT_EQ((u.*c.take)(), 0);  // a second take in the same frame sees nothing
        for (const auto& other : cases) {
            if (other.counter != c.counter) {
                EXPECT_EQ(u.*other.counter, before.*other.counter) << other.name;
            }
        }
        EXPECT_EQ(u.press_x, 123);
        EXPECT_EQ(u.press_y, 456);
    }
}

struct exit_case {
    int close, escape;
    bool exits;
    int close_after, escape_after;
};

TEST(ExitTest, CloseRequestFirstThenEscape) {
    const exit_case cases[] = {
        {0, 0, false, 0, 0},
        {1, 0, true, 0, 0},
        {0, 1, true, 0, 0},
        {0, 3, true, 0, 0},
        // Close set: Escape is not read, so its presses stay counted.
        {1, 1, true, 0, 1},
        {2, 5, true, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "close " << c.close << ", escape " << c.escape);
        game_state gs;
        take_input(gs, input(7, 1, 2, c.escape, c.close));
        EXPECT_EQ(exit_requested(gs), c.exits);
        EXPECT_EQ(gs.untaken.close_requests, c.close_after);
        EXPECT_EQ(gs.untaken.escape_presses, c.escape_after);
        EXPECT_EQ(gs.untaken.left_presses, 7);  // clicks are never read by the exit test
    }
}

TEST(ExitTest, EscapeLeftBehindByACloseRequestEndsTheNextTest) {
    game_state gs;
    take_input(gs, input(0, 0, 0, 1, 1));
    EXPECT_TRUE(exit_requested(gs));
    EXPECT_TRUE(exit_requested(gs));  // the Escape press was still there
    EXPECT_FALSE(exit_requested(gs));
}

// The whole frame: a press that no step takes (the first frame's game is on the title
// screen, whose step takes it; so here the table is not showing and no group exists)
// stays in the state, which the state hash covers.
TEST(RunFrame, AnUntakenPressStaysInTheStateAndInItsHash) {
    game_state with, without;
    null_backend nothing;
    for (game_state* gs : {&with, &without}) {
        start_game_state(*gs, 0);
        gs->title_mode = 0;  // play on an empty board: no group, so no step takes a press
        gs->game_started = 1;
    }
    frame_input quiet;
    EXPECT_FALSE(run_frame(with, input(1, 50, 60), nothing).exit);
    EXPECT_FALSE(run_frame(without, quiet, nothing).exit);
    EXPECT_EQ(with.untaken.left_presses, 1);
    EXPECT_NE(state_hash(with), state_hash(without)) << "the waiting press is part of the state";
    EXPECT_TRUE(run_frame(with, input(0, 0, 0, 1), nothing).exit);
}

}  // namespace
}  // namespace nedor
