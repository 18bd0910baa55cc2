// Game over and the high-score table: the board emptying, the line's fall and bounce,
// entering the score once, the table's drawing, and when the button is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include "game_harness.h"

namespace nedor {
namespace {

using testing::game_harness;

using table = std::array<int, 10>;
// Follows a game from the moment no move is left to the return to the title screen. The fixture's
// tests mostly run game_over_step one frame at a time from a prepared state, then read back the
// state and the recorded texts. The order they pin down is fall, landing, score entered, table
// drawn, click taken; the click also clears the landing and entry flags, so that the next game can
// go through it all again. The remaining tests call enter_score and draw_high_scores directly on a
// fresh game_state, whose table is expected to equal kDefaultTable.
constexpr table kDefaultTable{10000, 8000, 6000, 5000, 4000, 3000, 2000, 1500, 1000, 500};

// A game that has just ended: out of title mode, no group left, no refill, the line at
// rest at y 15.
class GameOver : public ::testing::Test {
protected:
    // Sets only what the end of a game changes. panel_landed, scores_entered, the score and the
    // table keep their values from a fresh game_state, and the tests count on the line not having
    // landed yet.
    void SetUp() override {
        h.gs.title_mode = 0;
        h.gs.game_started = 1;
        h.gs.no_moves = true;
        h.gs.spawn_active = 0;
        h.gs.panel_y = 15;
        h.gs.panel_vel = 0;
        h.gs.panel_return = 0;
    }
    // One game-over frame of step 17 alone.
    void step() {
        // The recording is cleared first, so the text checks after a step see that one frame and
        // not the sum of all frames so far.
        h.gl.clear();
        game_over_step(h.gs, h.gl);
    }
    // Counts tables by their top default entry, one "10000" per table drawn. This holds while no
    // test enters a score of exactly 10000, which would give a table two such rows.
    int table_draws() const { return static_cast<int>(h.gl.texts_reading("10000").size()); }

    game_harness h;
};

// The text is placed from the line's y before this frame's move: its top is 15 - 55 = -40,
// although panel_y already reads 16 afterwards.
TEST_F(GameOver, ShowsGameOverAboveTheLineWhereItStoodBeforeFalling) {
    step();
    const std::vector<recorded_text> t = h.gl.texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "game over");
    EXPECT_FLOAT_EQ(t[0].top, 15 - 55);
    EXPECT_NEAR(t[0].scale(), 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(t[0].middle(), 300);
    EXPECT_FLOAT_EQ(t[0].a, 0.5f);
    EXPECT_EQ(t[0].blend, blend_mode::additive);
    // The speed grows before it is applied: from rest it becomes 1, and the same frame moves the
    // line from 15 to 16.
    EXPECT_FLOAT_EQ(h.gs.panel_vel, 1);
    EXPECT_FLOAT_EQ(h.gs.panel_y, 16);
}

TEST_F(GameOver, LineLandsInThe26thFrameAndComesToRestOnTheFloor) {
    float last_y = h.gs.panel_y;
    // Frames count from 1, so these are the 25 falling frames. Each must move the line down
    // without reaching the floor at 255, and none may draw the table.
    for (int frame = 1; frame <= 25; ++frame) {
        step();
        ASSERT_EQ(h.gs.panel_landed, 0) << "frame " << frame;
        ASSERT_GT(h.gs.panel_y, last_y);
        ASSERT_LT(h.gs.panel_y, 255);
        last_y = h.gs.panel_y;
        EXPECT_EQ(table_draws(), 0);
    }
    // Frame 26 lands, turns the speed upward and draws the table, all in one step, with the line
    // not left below the floor.
    step();
    EXPECT_EQ(h.gs.panel_landed, 1);
    EXPECT_LT(h.gs.panel_vel, 0);  // turned round
    EXPECT_LE(h.gs.panel_y, 255);
    EXPECT_EQ(table_draws(), 1);

    // Long enough for the bounces to die out. The speed does not settle at 0 but near -0.513,
    // while y stays within 0.01 of the floor; panel_landed stays set through the bounces, and the
    // table is still drawn.
    for (int frame = 0; frame < 1500; ++frame) step();
    EXPECT_NEAR(h.gs.panel_y, 255, 0.01f);
    EXPECT_NEAR(h.gs.panel_vel, -1 / 1.95f, 0.01f);  // the rest speed a later fall starts with
    EXPECT_EQ(h.gs.panel_landed, 1);
    EXPECT_EQ(table_draws(), 1);
}

TEST_F(GameOver, EveryFrameHoldsTheLevelProgressAtZero) {
    for (int frame = 1; frame <= 40; ++frame) {  // falling and landed frames
        // Refilled before each step, so a reset done only once, at the start of the fall or at the
        // landing, would fail in the next frame.
        h.gs.level_points = 150;
        step();
        ASSERT_EQ(h.gs.level_points, 0) << "frame " << frame;
    }
    EXPECT_EQ(h.gs.panel_landed, 1);
}

TEST_F(GameOver, BoardTilesLeaveForTheVanishingAnimationInOrder) {
    std::vector<tiles*> made;
    for (int row = 0; row < 3; ++row)
        made.push_back(tiles::Create(h.gs, h.rng, 4, row, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE, 2, 0.2f));
    // Links the three tiles in a chain, each link entered on both sides, as the middle tile has
    // two neighbours and the outer ones have one each.
    made[0]->neighborslist.append(made[1]);
    made[1]->neighborslist.append(made[0]);
    made[1]->neighborslist.append(made[2]);
    made[2]->neighborslist.append(made[1]);
    tiles* earlier = tiles::Create(h.gs, h.rng, 2, -1, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE, 1, 0.333f);
    leave_board(h.gs, *earlier);  // already vanishing: stays first

    step();
    EXPECT_TRUE(h.gs.tile_list.empty());
    std::vector<tiles*> vanishing;
    h.gs.vanish_list.each([&](tiles& t) { vanishing.push_back(&t); });
    // The tiles join the end of vanish_list in the order they were made, behind the one already
    // there.
    EXPECT_EQ(vanishing, (std::vector<tiles*>{earlier, made[0], made[1], made[2]}));
    // A tile that has left the board must hold no pointers to its former neighbours.
    for (tiles* t : made) EXPECT_TRUE(t->neighborslist.empty());
}

TEST_F(GameOver, ScoreEntersOncePerGame) {
    h.gs.score = 5000;
    int frames_with_table = 0;
    // The landing comes in frame 26, so frames 26 to 80 draw the table: 80 - 25 = 55. Each of them
    // is a chance to enter the score again, which scores_entered has to prevent.
    for (int frame = 1; frame <= 80; ++frame) {
        step();
        frames_with_table += table_draws();
    }
    EXPECT_EQ(frames_with_table, 80 - 25);
    // Two, because the default table already holds one 5000. The new one ties with row 3 and so
    // goes to row 4.
    EXPECT_EQ(std::count(h.gs.high_scores.begin(), h.gs.high_scores.end(), 5000), 2);
    EXPECT_EQ(h.gs.highlight_row, 4);
    EXPECT_EQ(h.gs.scores_entered, 1);
}

TEST_F(GameOver, ClickWhileFallingWaitsForTheLandingFrame) {
    h.gs.score = 7000;
    h.gs.level_points = 33;
    // Put straight into the waiting input, which is a reference into the game state, so the press
    // stays there from frame to frame until a step takes it.
    h.input.left_presses = 1;
    for (int frame = 1; frame <= 25; ++frame) {
        step();
        ASSERT_EQ(h.input.left_presses, 1) << "frame " << frame;
        ASSERT_EQ(h.gs.title_mode, 0);
    }
    step();
    // Entered, drawn once with the new row lit, then the click leaves the table.
    EXPECT_EQ(h.gs.high_scores[2], 7000);
    // 7000 is below 8000 and above 6000, hence row 2. The highlight outlives the return to the
    // title, unlike the score.
    EXPECT_EQ(h.gs.highlight_row, 2);
    const std::vector<recorded_text> seven = h.gl.texts_reading("7000");
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_FLOAT_EQ(seven[0].a, 1);
    EXPECT_EQ(table_draws(), 1);
    EXPECT_EQ(h.input.left_presses, 0);
    EXPECT_EQ(h.gs.title_mode, 1);
    EXPECT_EQ(h.gs.score, 0);
    EXPECT_EQ(h.gs.level_points, 0);
    EXPECT_EQ(h.gs.panel_landed, 0);
    EXPECT_EQ(h.gs.scores_entered, 0);
    // The click leads back to the title screen and does not start a new game, so the spawner stays
    // off.
    EXPECT_EQ(h.gs.game_started, 1);
    EXPECT_EQ(h.gs.spawn_active, 0);
}

TEST_F(GameOver, LeavingClickFrameDrawsTheTableTwice) {
    // More than the 26 frames of the fall. The score is still 0, so the landing enters nothing and
    // the table keeps its default rows.
    for (int frame = 0; frame < 30; ++frame) h.late_steps(true);
    ASSERT_EQ(h.gs.panel_landed, 1);
    h.gl.clear();
    h.input.left_presses = 1;
    h.late_steps(true);
    EXPECT_EQ(h.gs.title_mode, 1);
    EXPECT_EQ(table_draws(), 2);  // game over's, then the title screen's
    // The table rows come after "game over" and the title's own table after that.
    const std::vector<recorded_text> t = h.gl.texts();
    // Counting starts at "game over", so the two "500" rows, the last row of each table, show that
    // both tables were drawn after it.
    const auto game_over_text =
        std::find_if(t.begin(), t.end(), [](const recorded_text& d) { return d.text == "game over"; });
    ASSERT_NE(game_over_text, t.end());
    EXPECT_EQ(std::count_if(game_over_text, t.end(), [](const recorded_text& d) { return d.text == "500"; }), 2);
}

// --- Entering a score ---------------------------------------------------------------

struct entry_case {
    int score;
    // Shows whether enter_score overwrites an older highlight or leaves it alone.
    int highlight_before;
    table after;
    int highlight_after;
};

// GoogleTest prints a parameter through this operator, so a failure names its case.
std::ostream& operator<<(std::ostream& os, const entry_case& c) {
    return os << "score " << c.score << ", highlight before " << c.highlight_before;
}

class HighScoreEntry : public ::testing::TestWithParam<entry_case> {};

TEST_P(HighScoreEntry, GoesAboveTheFirstEntryItBeats) {
    game_state gs;
    gs.score = GetParam().score;
    gs.highlight_row = GetParam().highlight_before;
    enter_score(gs);
    // Compares all ten rows, so it also checks that the rows below the new one move down and the
    // last drops out: 501 replaces 500 in row 9, while 20000 pushes every row down by one.
    EXPECT_EQ(gs.high_scores, GetParam().after);
    EXPECT_EQ(gs.highlight_row, GetParam().highlight_after);
}

INSTANTIATE_TEST_SUITE_P(HighScore, HighScoreEntry,
                         ::testing::Values(
                             // A tie goes below the entry it equals.
                             entry_case{5000, -1, {10000, 8000, 6000, 5000, 5000, 4000, 3000, 2000, 1500, 1000}, 4},
                             entry_case{20000, -1, {20000, 10000, 8000, 6000, 5000, 4000, 3000, 2000, 1500, 1000}, 0},
                             entry_case{10000, 7, {10000, 10000, 8000, 6000, 5000, 4000, 3000, 2000, 1500, 1000}, 1},
                             entry_case{501, -1, {10000, 8000, 6000, 5000, 4000, 3000, 2000, 1500, 1000, 501}, 9},
                             // Scores that beat nothing leave the table and the highlight as they were.
                             entry_case{500, -1, kDefaultTable, -1}, entry_case{500, 6, kDefaultTable, 6},
                             entry_case{0, -1, kDefaultTable, -1}, entry_case{0, 3, kDefaultTable, 3}));

// A score of 0 stays out even where it would equal every entry. A score of 1 then beats the first
// 0 and takes row 0.
TEST(HighScoreEntry, ZeroNeverEntersEvenAFullTableOfZeros) {
    game_state gs;
    gs.high_scores.fill(0);
    gs.score = 0;
    enter_score(gs);
    EXPECT_EQ(gs.highlight_row, -1);
    gs.score = 1;
    enter_score(gs);
    EXPECT_EQ(gs.highlight_row, 0);
    EXPECT_EQ(gs.high_scores[0], 1);
    EXPECT_EQ(gs.high_scores[1], 0);
}

// --- Drawing the table --------------------------------------------------------------

TEST(HighScoreTable, RowsFadeDownTheTableAndTheLatestEntryIsLit) {
    game_state gs;
    gs.highlight_row = 3;
    recording_backend gl;
    draw_high_scores(gs, gl);
    const std::vector<recorded_text> t = gl.texts();
    ASSERT_EQ(t.size(), 10u);
    // The alpha falls by 0.045 a row, from 0.455 to 0.05. Row 3 would be 0.32 but is the
    // highlighted one and gets 1.
    const float alphas[10] = {0.455f, 0.41f, 0.365f, 1, 0.275f, 0.23f, 0.185f, 0.14f, 0.095f, 0.05f};
    for (int j = 0; j < 10; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(t[j].text, std::to_string(kDefaultTable[j]));
        EXPECT_NEAR(t[j].a, alphas[j], 1e-6f);
        EXPECT_FLOAT_EQ(t[j].r, 1);
        EXPECT_FLOAT_EQ(t[j].top, 320.0f + 40 * j);
        EXPECT_NEAR(t[j].scale(), 0.6f, 1e-6f);
        EXPECT_NEAR(t[j].middle(), 300, 1e-4f);
    }
}

TEST(HighScoreTable, NoRowLitBeforeAnyScoreEntered) {
    game_state gs;
    recording_backend gl;
    draw_high_scores(gs, gl);
    for (const recorded_text& t : gl.texts()) EXPECT_LT(t.a, 0.5f) << t.text;
}

}  // namespace
}  // namespace nedor
