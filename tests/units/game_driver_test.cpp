// The game driver, as the programs use it: each step runs one frame; a game on a screen
// hands out its picture only when the screen does not show it, goes still when a quiet
// frame changes nothing, and wakes with input; a headless game keeps no picture.
#include <gtest/gtest.h>

#include "draw/recording_backend.h"
#include "game/board.h"
#include "game/game_driver.h"
#include "game/replay.h"
#include "game/state_hash.h"

namespace nedor {
namespace {

frame_input at(std::uint32_t clock_ms) {
    frame_input in;
    in.clock_ms = clock_ms;
    return in;
}

frame_input press_at(std::uint32_t clock_ms, int x, int y) {
    frame_input in = at(clock_ms);
    in.left_presses = 1;
    in.press_x = x;
    in.press_y = y;
    return in;
}

// A driver on a screen whose game has a full board at rest and the title's glow gone:
// quiet frames no longer change anything.
struct resting_game {
    game_driver game{0};
    std::uint32_t clock = 0;

    resting_game() {
        step(press_at(clock, 300, 400));
        for (int i = 0; i < 5000 && !(board_at_rest(game.state()) && !game.state().spawn_active); ++i) step(at(clock));
        for (int i = 0; i < 1200; ++i) step(at(clock));  // the title's glow fades for 17 s
    }
    step_result step(const frame_input& in) {
        clock += 16;
        const step_result r = game.step(in);
        if (game.picture_to_present() != nullptr) game.presented();
        return r;
    }
};

TEST(GameDriver, HandsOutAPictureOnlyWhenTheScreenDoesNotShowIt) {
    game_driver game(0);
    game.step(at(0));
    const draw_batches* first = game.picture_to_present();
    ASSERT_NE(first, nullptr) << "nothing is on the screen yet";
    EXPECT_FALSE(first->runs.empty());
    game.presented();
    EXPECT_EQ(game.picture_to_present(), nullptr) << "the screen shows it";
    game.lose_picture();
    ASSERT_NE(game.picture_to_present(), nullptr) << "the screen lost it";
    game.presented();

    resting_game rest;
    rest.step(at(rest.clock));
    EXPECT_EQ(rest.game.picture_to_present(), nullptr) << "a board at rest draws the picture on the screen again";
}

TEST(GameDriver, GoesStillWhenAQuietFrameChangesNothingAndWakesWithInput) {
    resting_game rest;
    const std::uint64_t before = state_hash(rest.game.state());
    EXPECT_TRUE(rest.step(at(rest.clock)).still);
    EXPECT_TRUE(rest.game.still());
    EXPECT_EQ(state_hash(rest.game.state()), before);

    EXPECT_FALSE(rest.step(press_at(rest.clock, 300, 20)).still) << "a frame with a press is never still";
    EXPECT_FALSE(rest.game.still());

    game_driver title(0);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(title.step(at(16 * i)).still) << "the title screen reads the clock";
}

// Two linked tiles of a board at rest, of two colours (so of two groups), as scene pixels.
struct two_groups {
    int ax, ay, bx, by;
};
two_groups find_two_groups(const game_state& gs) {
    const tiles* a = nullptr;
    const tiles* b = nullptr;
    gs.tile_list.each([&](const tiles& t) {
        if (t.where == 0) return;
        if (a == nullptr)
            a = &t;
        else if (b == nullptr && t.typ != a->typ)
            b = &t;
    });
    EXPECT_TRUE(a != nullptr && b != nullptr) << "a full board at rest with fewer than two colours linked";
    if (a == nullptr || b == nullptr) return {0, 0, 0, 0};
    return {static_cast<int>(a->pos.x), static_cast<int>(a->pos.y), static_cast<int>(b->pos.x),
            static_cast<int>(b->pos.y)};
}

TEST(GameDriver, PressesBetweenTwoStepsActOneAStepInOrderEachAtItsPlace) {
    resting_game rest;
    const two_groups at_ = find_two_groups(rest.game.state());
    const int score = rest.game.state().score;
    // Both arrive before the next step, as two fingers in one animation frame do.
    ASSERT_TRUE(rest.game.press(at_.ax, at_.ay));
    ASSERT_TRUE(rest.game.press(at_.bx, at_.by));
    EXPECT_EQ(rest.game.presses_waiting(), 2);

    EXPECT_FALSE(rest.step(at(rest.clock)).still) << "a step with a press waiting after it is not still";
    EXPECT_EQ(rest.game.last_input().left_presses, 1);
    EXPECT_EQ(rest.game.last_input().press_x, at_.ax);
    EXPECT_EQ(rest.game.last_input().press_y, at_.ay);
    const int after_first = rest.game.state().score;
    EXPECT_GT(after_first, score) << "the first press cleared nothing";

    rest.step(at(rest.clock));
    EXPECT_EQ(rest.game.last_input().press_x, at_.bx);
    EXPECT_EQ(rest.game.last_input().press_y, at_.by);
    EXPECT_GT(rest.game.state().score, after_first) << "the second press cleared nothing";

    rest.step(at(rest.clock));
    EXPECT_EQ(rest.game.last_input().left_presses, 0) << "a third step found a press nobody made";
    EXPECT_EQ(rest.game.presses_waiting(), 0);
}

// The front ends sleep on still() alone: a press that reaches a still game (two in one
// frame, at rest) must wake it until the last of them is taken, with no further event.
TEST(GameDriver, IsNeverStillWhileAPressWaits) {
    resting_game rest;
    const two_groups at_ = find_two_groups(rest.game.state());
    ASSERT_TRUE(rest.step(at(rest.clock)).still);
    ASSERT_TRUE(rest.game.press(at_.ax, at_.ay));
    ASSERT_TRUE(rest.game.press(at_.bx, at_.by));
    EXPECT_FALSE(rest.game.still()) << "two presses wait, and the game would sleep on them";

    EXPECT_FALSE(rest.step(at(rest.clock)).still);
    EXPECT_EQ(rest.game.last_input().press_x, at_.ax);
    EXPECT_FALSE(rest.game.still()) << "the second press waits";
    rest.step(at(rest.clock));
    EXPECT_EQ(rest.game.last_input().press_x, at_.bx);
    EXPECT_EQ(rest.game.presses_waiting(), 0);
}

TEST(GameDriver, APressGivenWithTheInputGoesFirstAndTheQueuedOneWaits) {
    resting_game rest;
    rest.game.press(10, 20);
    rest.step(press_at(rest.clock, 30, 40));
    EXPECT_EQ(rest.game.last_input().press_x, 30);
    EXPECT_EQ(rest.game.presses_waiting(), 1);
    rest.step(at(rest.clock));
    EXPECT_EQ(rest.game.last_input().press_x, 10);
    EXPECT_EQ(rest.game.last_input().press_y, 20);
}

TEST(GameDriver, TooManyPressesWaitingAreRefusedNotLost) {
    game_driver game(0);
    for (int i = 0; i < press_queue::kCapacity; ++i) ASSERT_TRUE(game.press(i, i)) << "press " << i;
    EXPECT_FALSE(game.press(1, 1));
    for (int i = 0; i < press_queue::kCapacity; ++i) {
        game.step(at(16 * i));
        ASSERT_EQ(game.last_input().press_x, i) << "step " << i;
    }
    EXPECT_EQ(game.presses_waiting(), 0);
}

TEST(GameDriver, ARecordKeepsEachPressAtTheStepItWasGivenAndReplaysTheGame) {
    game_driver game(0);
    recorded_game record;
    std::uint32_t clock = 0;
    auto step = [&] {
        game.step(at(clock += 16));
        record_frame(record, game);
    };
    game.press(300, 400);  // the title screen's click
    step();
    for (int i = 0; i < 5000 && !(board_at_rest(game.state()) && !game.state().spawn_active); ++i) step();
    const two_groups at_ = find_two_groups(game.state());
    const std::size_t before = record.inputs.size();
    game.press(at_.ax, at_.ay);
    game.press(at_.bx, at_.by);
    for (int i = 0; i < 200; ++i) step();

    int presses = 0;
    for (const frame_input& in : record.inputs) {
        ASSERT_LE(in.left_presses, 1);
        presses += in.left_presses;
    }
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(record.inputs[0].left_presses, 1);
    EXPECT_EQ(record.inputs[before].press_x, at_.ax);
    EXPECT_EQ(record.inputs[before + 1].press_x, at_.bx);

    game_driver again = replay_driver(record);
    const replay_result r = replay(record, again);
    EXPECT_EQ(r.first_mismatch, -1);
    EXPECT_EQ(state_hash(again.state()), state_hash(game.state()));
}

TEST(GameDriver, AHeadlessGameKeepsNoPictureAndIsNeverStill) {
    game_driver game(0, frames_go::nowhere);
    for (int i = 0; i < 10; ++i) {
        const step_result r = game.step(at(16 * i));
        EXPECT_FALSE(r.exit);
        EXPECT_FALSE(r.still);
    }
    EXPECT_EQ(game.picture_to_present(), nullptr);
}

TEST(GameDriver, AStepIntoABackendOfItsOwnDrawsThereAndEndsOnEscape) {
    game_driver game(0, frames_go::nowhere);
    recording_backend rec;
    game.step(at(0), rec);
    EXPECT_FALSE(rec.calls().empty());
    frame_input escape = at(16);
    escape.escape_presses = 1;
    EXPECT_TRUE(game.step(escape).exit);
}

}  // namespace
}  // namespace nedor
