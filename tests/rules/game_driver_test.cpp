// The game driver, as the programs use it: each step runs one frame; a game on a screen
// hands out its picture only when the screen does not show it, goes still when a quiet
// frame changes nothing, and wakes with input; a headless game keeps no picture.
#include <gtest/gtest.h>

#include "draw/recording_backend.h"
#include "game/board.h"
#include "game/game_driver.h"
#include "game/state_hash.h"

namespace nedor {
namespace {

// A quiet frame: only the clock is set, and the tests rely on the other fields' defaults meaning
// no press and no escape.
frame_input at(std::uint32_t clock_ms) {
    frame_input in;
    in.clock_ms = clock_ms;
    return in;
}

// The press travels inside the step's own input, unlike game_driver::press, which puts it in the
// queue for a later step.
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

    // The press leaves the title screen and starts the game. The constructor asserts nothing about
    // reaching rest, so a board that never settles shows up as failures in the tests that use it.
    resting_game() {
        step(press_at(clock, 300, 400));
        // The limit of 5000 steps, 80 s of game clock, keeps a board that never rests from hanging
        // the test. A resting board is not enough while a spawn is active, as more tiles could
        // still come.
        for (int i = 0; i < 5000 && !(board_at_rest(game.state()) && !game.state().spawn_active); ++i) step(at(clock));
        // 1200 steps of 16 ms are 19.2 s, a little longer than the fade.
        for (int i = 0; i < 1200; ++i) step(at(clock));  // the title's glow fades for 17 s
    }
    // Callers build the input from clock before this call, so the game sees the time before the 16
    // ms are added, and the next input gets the later one. Each picture handed out is marked as
    // presented at once, as a screen that keeps up would do.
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
    // No step runs between these calls: losing the picture is enough to have it handed out again.
    game.lose_picture();
    ASSERT_NE(game.picture_to_present(), nullptr) << "the screen lost it";
    game.presented();

    resting_game rest;
    rest.step(at(rest.clock));
    EXPECT_EQ(rest.game.picture_to_present(), nullptr) << "a board at rest draws the picture on the screen again";
}

TEST(GameDriver, GoesStillWhenAQuietFrameChangesNothingAndWakesWithInput) {
    resting_game rest;
    // The hash is taken before the still step and compared after it, since a step that reports
    // still must leave the game's state as it was.
    const std::uint64_t before = state_hash(rest.game.state());
    EXPECT_TRUE(rest.step(at(rest.clock)).still);
    EXPECT_TRUE(rest.game.still());
    EXPECT_EQ(state_hash(rest.game.state()), before);

    EXPECT_FALSE(rest.step(press_at(rest.clock, 300, 20)).still) << "a frame with a press is never still";
    EXPECT_FALSE(rest.game.still());

    // No press is ever given, so this game stays on the title screen, and 100 quiet steps in a row
    // must not be taken for stillness.
    game_driver title(0);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(title.step(at(16 * i)).still) << "the title screen reads the clock";
}

TEST(GameDriver, AHeadlessGameKeepsNoPictureAndIsNeverStill) {
    game_driver game(0, frames_go::nowhere);
    for (int i = 0; i < 10; ++i) {
        const step_result r = game.step(at(16 * i));
        EXPECT_FALSE(r.exit);
        EXPECT_FALSE(r.still);
    }
    // Nothing here calls presented(), so the missing picture comes from frames_go::nowhere and not
    // from one already shown.
    EXPECT_EQ(game.picture_to_present(), nullptr);
}

TEST(GameDriver, AStepIntoABackendOfItsOwnDrawsThereAndEndsOnEscape) {
    game_driver game(0, frames_go::nowhere);
    recording_backend rec;
    // The backend given with the step receives the drawing even though the game itself keeps no
    // picture.
    game.step(at(0), rec);
    EXPECT_FALSE(rec.calls().empty());
    frame_input escape = at(16);
    escape.escape_presses = 1;
    EXPECT_TRUE(game.step(escape).exit);
}

}  // namespace
}  // namespace nedor
