// Input counters and the exit test: every take_ reads and clears its own counter only; the
// exit test reads the close request first and looks at Escape only when it is clear; a
// click that nobody takes stays counted for a later frame.
#include <gtest/gtest.h>

#include "base/input_counters.h"
#include "game/frame.h"

namespace nedor {
namespace {

input_counters counters(int close, int escape, int left) {
    input_counters in;
    in.close_requests = close;
    in.escape_presses = escape;
    in.left_presses = left;
    in.pointer_x = 123;
    in.pointer_y = 456;
    return in;
}

struct take_case {
    const char* name;
    int (input_counters::*take)();
    int input_counters::*counter;
};

TEST(InputCounters, TakeReadsAndClearsItsOwnCounterOnly) {
    const take_case cases[] = {
        {"close", &input_counters::take_close_requests, &input_counters::close_requests},
        {"escape", &input_counters::take_escape_presses, &input_counters::escape_presses},
        {"left", &input_counters::take_left_presses, &input_counters::left_presses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input_counters in = counters(2, 3, 4);
        const int before = in.*c.counter;
        EXPECT_EQ((in.*c.take)(), before);
        EXPECT_EQ(in.*c.counter, 0);
        EXPECT_EQ((in.*c.take)(), 0);  // a second read in the same frame sees nothing
        // The other counters and the pointer are untouched.
        const input_counters untouched = counters(2, 3, 4);
        for (const auto& other : cases) {
            if (other.counter != c.counter) {
                EXPECT_EQ(in.*other.counter, untouched.*other.counter) << other.name;
            }
        }
        EXPECT_EQ(in.pointer_x, 123);
        EXPECT_EQ(in.pointer_y, 456);
    }
}

TEST(InputCounters, AnUntakenClickStaysCountedAcrossFrames) {
    input_counters in;
    ++in.left_presses;  // a click in a frame where no step asks for it
    EXPECT_FALSE(exit_requested(in));
    EXPECT_EQ(in.left_presses, 1);
    ++in.left_presses;  // another one later
    EXPECT_FALSE(exit_requested(in));
    EXPECT_EQ(in.take_left_presses(), 2);  // the first step that asks gets both
    EXPECT_EQ(in.take_left_presses(), 0);  // and a later step in the same frame none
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
        input_counters in = counters(c.close, c.escape, 7);
        EXPECT_EQ(exit_requested(in), c.exits);
        EXPECT_EQ(in.close_requests, c.close_after);
        EXPECT_EQ(in.escape_presses, c.escape_after);
        EXPECT_EQ(in.left_presses, 7);  // clicks are never read by the exit test
    }
}

TEST(ExitTest, EscapeLeftBehindByACloseRequestEndsTheNextTest) {
    input_counters in = counters(1, 1, 0);
    EXPECT_TRUE(exit_requested(in));
    EXPECT_TRUE(exit_requested(in));  // the Escape press was still there
    EXPECT_FALSE(exit_requested(in));
}

}  // namespace
}  // namespace nedor
