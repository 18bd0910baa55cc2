// The title screen: the title text and its fade, the score line's glide, the decorative
// drops and their pacing by the millisecond clock, and the click that starts a game.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "game/levels.h"
#include "game_harness.h"

namespace nedor {
namespace {

using testing::game_harness;

int title_draws(const recording_backend& gl) { return static_cast<int>(gl.texts_reading("ned r").size()); }

std::vector<tiles*> vanishing(const game_state& gs) {
    std::vector<tiles*> out;
    gs.vanish_list.each([&](tiles& t) { out.push_back(&t); });
    return out;
}

// A fresh program on its first title screen, its clock at `start`.
class Title : public ::testing::Test {
protected:
    void start_at(std::uint32_t start) {
        h.clock_ms = start;
        start_game_state(h.gs, start);
    }
    void title_frame() {
        h.gl.clear();
        h.late_steps(true);
    }
    game_harness h;
};

TEST_F(Title, FirstFrameShowsTheTitleAtQuarterOpacityOnTheScoreLine) {
    start_at(0);
    title_frame();
    const std::vector<recorded_text> title = h.gl.texts_reading("ned r");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_FLOAT_EQ(title[0].a, 0.25f);
    EXPECT_FLOAT_EQ(title[0].top, 10);
    EXPECT_FLOAT_EQ(title[0].scale(), 1);
    EXPECT_FLOAT_EQ(title[0].left, 156);
    EXPECT_FLOAT_EQ(title[0].right, 348);
    const std::vector<recorded_text> score = h.gl.texts_reading("0");
    ASSERT_EQ(score.size(), 1u);
    EXPECT_FLOAT_EQ(score[0].top, 10);
    // The line glides after both were drawn, and title mode keeps it gliding.
    EXPECT_FLOAT_EQ(h.gs.panel_y, 10.25f);
    EXPECT_EQ(h.gs.panel_return, 1);
    EXPECT_FLOAT_EQ(h.gs.title_alpha, 0.25f);
    EXPECT_EQ(h.gl.texts_reading("10000").size(), 1u);
}

TEST_F(Title, FirstDropComesOnlyWhenMoreThan100msHavePassed) {
    start_at(1000);
    h.clock_ms = 1100;  // exactly 100 ms: not yet
    title_frame();
    EXPECT_TRUE(h.gs.vanish_list.empty());
    EXPECT_EQ(h.gs.last_drop_time, 1000u);
    h.clock_ms = 1101;
    title_frame();
    EXPECT_EQ(h.gs.vanish_list.count(), 1u);
    EXPECT_TRUE(h.gs.tile_list.empty());
    EXPECT_EQ(h.gs.last_drop_time, 1101u);  // the frame's one reading of the clock
    h.clock_ms = 1101 + 100;
    title_frame();
    EXPECT_EQ(h.gs.vanish_list.count(), 1u);
    h.clock_ms = 1101 + 101;
    title_frame();
    EXPECT_EQ(h.gs.vanish_list.count(), 2u);
}

struct wrap_case {
    std::uint32_t last_drop;
    std::uint32_t now;
    bool drops;
};

std::ostream& operator<<(std::ostream& os, const wrap_case& c) {
    return os << std::hex << "last drop 0x" << c.last_drop << ", clock 0x" << c.now << std::dec;
}

class TitleClockWrap : public ::testing::TestWithParam<wrap_case> {};

TEST_P(TitleClockWrap, DropsAreSpacedByTheUnsignedDifference) {
    game_harness h;
    h.gs.last_drop_time = GetParam().last_drop;
    h.clock_ms = GetParam().now;
    h.late_steps(true);
    EXPECT_EQ(h.gs.vanish_list.count(), GetParam().drops ? 1u : 0u);
    EXPECT_EQ(h.gs.last_drop_time, GetParam().drops ? GetParam().now : GetParam().last_drop);
}

INSTANTIATE_TEST_SUITE_P(Title, TitleClockWrap,
                         ::testing::Values(wrap_case{0xFFFFFFF0u, 0x00000075u, true},    // 133 ms across the wrap
                                           wrap_case{0xFFFFFFF0u, 0x00000054u, false},   // exactly 100 across it
                                           wrap_case{0xFFFFFFF0u, 0x00000010u, false},   // 32 ms
                                           wrap_case{0xFFFFFF00u, 0xFFFFFF65u, true}));  // just before the wrap

// Title frames at 60 a second (17, 17, 16 ms) from a clock reading of `start`; returns
// the number of drops.
int drops_in_a_second(std::uint32_t start) {
    game_harness h;
    h.gs.last_drop_time = start;
    h.clock_ms = start;
    for (int frame = 0; frame < 60; ++frame) {
        h.clock_ms += frame % 3 == 2 ? 16 : 17;
        h.late_steps(true);
    }
    return static_cast<int>(h.gs.vanish_list.count());
}

TEST(TitleDrops, KeepComingAcrossAClockWrap) {
    const int steady = drops_in_a_second(1000);
    EXPECT_EQ(steady, 8);  // every seventh frame
    EXPECT_EQ(drops_in_a_second(0xFFFFFFC0u), steady);
    EXPECT_EQ(drops_in_a_second(0xFFFFFFFFu), steady);
}

TEST_F(Title, DropsGoStraightToTheVanishingAnimation) {
    start_at(0);
    random_source replay;  // the same fixed start state as the game's
    bool seen_column[12] = {};
    bool seen_colour[9] = {};
    for (int n = 1; n <= 300; ++n) {
        h.clock_ms += 101;
        title_frame();
        ASSERT_EQ(h.gs.vanish_list.count(), static_cast<std::size_t>(n));
        ASSERT_TRUE(h.gs.tile_list.empty());
        const tiles& t = *vanishing(h.gs).back();
        // Colour number first, then column, then Create's height and rise speed.
        const int k = replay.integer(1, 8);
        const int j = replay.integer(0, 11);
        const float y = replay.real(272, 800);
        const float speed = replay.real(0.05f, 0.2f);
        ASSERT_EQ(t.typ, k);
        ASSERT_EQ(t.slot_x, j);
        ASSERT_EQ(t.slot_y, -1);
        ASSERT_EQ(t.pos.y, y);
        ASSERT_EQ(t.nedor_speed, speed);
        ASSERT_GE(t.pos.y, 272);
        ASSERT_LT(t.pos.y, 800);
        ASSERT_FLOAT_EQ(t.pos.x, j * 55 - 13.75f);
        ASSERT_EQ(t.shadow.r, DARK_RED.r);
        ASSERT_EQ(t.shadow.g, DARK_RED.g);
        ASSERT_EQ(t.shadow.b, DARK_RED.b);
        ASSERT_EQ(t.col.r, palette[k].r);
        ASSERT_EQ(t.col.g, palette[k].g);
        ASSERT_EQ(t.col.b, palette[k].b);
        ASSERT_FLOAT_EQ(t.size.x, 55);
        ASSERT_FLOAT_EQ(t.size.y, 55);
        ASSERT_FLOAT_EQ(t.bounce, 0.333f);
        ASSERT_FLOAT_EQ(t.fade, 1);
        seen_column[j] = true;
        seen_colour[k] = true;
    }
    for (int j = 0; j < 12; ++j) EXPECT_TRUE(seen_column[j]) << "column " << j;
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(seen_colour[k]) << "colour " << k;
    for (int c = 0; c < GRID_COLUMNS; ++c) EXPECT_EQ(h.gs.column_top[c], 0);
}

TEST_F(Title, ClickStartsAGameAndResetsOnlyWhatAStartNeeds) {
    start_at(0);
    game_state& gs = h.gs;
    gs.score = 77;
    gs.level_points = 5;
    gs.meter_fill = 0.3f;
    gs.level_flash = 0.4f;
    gs.color_quota = 5;
    gs.column_full.fill(1);
    gs.high_scores[9] = 900;
    gs.highlight_row = 2;
    gs.level = 9;
    gs.level_goal = 100;
    gs.spawn_column = 3;
    gs.spawn_step = -1;
    gs.column_top.fill(4);
    gs.column_top[0] = 0;
    h.input.left_presses = 2;
    h.gl.clear();
    title_step(gs, h.clock_ms);
    EXPECT_EQ(h.input.left_presses, 0);
    EXPECT_EQ(gs.game_started, 1);
    EXPECT_EQ(gs.spawn_active, 1);
    EXPECT_EQ(gs.spawn_column, 8);
    EXPECT_EQ(gs.spawn_step, 1);
    EXPECT_EQ(gs.column_top[0], 0);
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(gs.column_top[c], -1) << "column " << c;
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.level_goal, 200);
    EXPECT_EQ(gs.title_mode, 0);
    // Left alone.
    EXPECT_EQ(gs.score, 77);
    EXPECT_EQ(gs.level_points, 5);
    EXPECT_FLOAT_EQ(gs.meter_fill, 0.3f);
    EXPECT_FLOAT_EQ(gs.level_flash, 0.4f);
    EXPECT_EQ(gs.color_quota, 5);
    for (std::uint8_t full : gs.column_full) EXPECT_EQ(full, 1);
    EXPECT_EQ(gs.high_scores[9], 900);
    EXPECT_EQ(gs.highlight_row, 2);
}

TEST_F(Title, ClickOutsideTitleModeIsLeftForLater) {
    h.gs.title_mode = 0;
    h.input.left_presses = 1;
    title_step(h.gs, h.clock_ms);
    EXPECT_EQ(h.input.left_presses, 1);
    EXPECT_EQ(h.gs.game_started, 0);
}

TEST_F(Title, OneClickNeverLeavesTheTableAndStartsAGame) {
    // The table shows after a game; the click comes in its frame.
    h.gs.title_mode = 0;
    h.gs.game_started = 1;
    h.gs.panel_y = 255;
    h.gs.panel_landed = 1;
    h.gs.scores_entered = 1;
    h.input.left_presses = 1;
    title_frame();  // game over, then the title step, in the same frame
    EXPECT_EQ(h.gs.title_mode, 1);
    EXPECT_EQ(h.gs.spawn_active, 0);
    EXPECT_EQ(h.gs.panel_landed, 0);
    EXPECT_EQ(h.gl.texts_reading("10000").size(), 2u);
    // The next click, in a later frame, starts the game.
    h.input.left_presses = 1;
    title_frame();
    EXPECT_EQ(h.gs.title_mode, 0);
    EXPECT_EQ(h.gs.spawn_active, 1);
}

TEST_F(Title, TitleTextIsDrawnForTheLastTime160FramesAfterTheFirstStart) {
    start_at(0);
    for (int frame = 0; frame < 5; ++frame) title_frame();
    h.input.left_presses = 1;
    title_frame();
    ASSERT_EQ(h.gs.game_started, 1);
    ASSERT_EQ(title_draws(h.gl), 1);
    int last_drawn = 0;
    for (int frame = 1; frame <= 250; ++frame) {
        h.gl.clear();
        h.late_steps(false);  // play: the refill runs, a group can be clicked
        if (title_draws(h.gl) > 0) {
            ASSERT_EQ(last_drawn, frame - 1) << "drawn again after a gap";
            last_drawn = frame;
        }
    }
    EXPECT_EQ(last_drawn, 160);
}

TEST_F(Title, LineStopsGlidingOneFrameAfterTheFirstStart) {
    start_at(0);
    h.input.left_presses = 1;
    title_frame();
    ASSERT_EQ(h.gs.panel_return, 1);  // title mode set it again before the click
    const float y = h.gs.panel_y;
    h.late_steps(false);
    EXPECT_FLOAT_EQ(h.gs.panel_y, y + (15 - y) * 0.05f);
    EXPECT_EQ(h.gs.panel_return, 0);
    const float stopped = h.gs.panel_y;
    h.late_steps(false);
    EXPECT_EQ(h.gs.panel_y, stopped);
}

TEST_F(Title, LineGlidesBackFrom255In197FramesAcrossAStart) {
    // Just back from the table: title mode, line near the floor.
    h.gs.game_started = 1;
    h.gs.title_mode = 1;
    h.gs.panel_y = 255;
    h.gs.panel_return = 0;
    h.gs.title_alpha = 0;
    int glide_frames = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        if (frame == 40) h.input.left_presses = 1;  // a game starts while it glides
        const float before = h.gs.panel_y;
        h.late_steps(frame < 40);
        if (h.gs.panel_y != before) ++glide_frames;
        if (frame == 40) {
            ASSERT_EQ(h.gs.title_mode, 0);
        }
    }
    EXPECT_EQ(glide_frames, 197);
    EXPECT_LT(h.gs.panel_y, 15.01f);
    EXPECT_EQ(h.gs.panel_return, 0);
}

TEST_F(Title, OpacitySettlesNear0181BackOnTheTitleScreen) {
    h.gs.game_started = 1;
    h.gs.title_mode = 1;
    h.gs.title_alpha = 0;
    for (int frame = 0; frame < 1000; ++frame) h.late_steps(true);
    EXPECT_NEAR(h.gs.title_alpha, 0.181f, 0.0005f);
    h.gl.clear();
    h.late_steps(true);
    const std::vector<recorded_text> title = h.gl.texts_reading("ned r");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].a, 0.181f, 0.0005f);
}

// The fade after a start ends at 0 once the title cannot be told from gone: the title
// screen's first step back gives the same opacity from the end of the fade as from
// anywhere on the way below it, so nothing drawn ever differs.
TEST_F(Title, TheFadeEndsAtZeroWhereItCanNoLongerShow) {
    h.gs.game_started = 1;
    h.gs.title_mode = 0;
    int frames = 0;
    float before_zero = 0;
    while (h.gs.title_alpha != 0 && frames < 2000) {
        before_zero = h.gs.title_alpha;
        h.late_steps(false);
        ++frames;
    }
    EXPECT_EQ(h.gs.title_alpha, 0.0f);
    EXPECT_EQ(frames, 1030) << "about 17 s into a game";

    // Back on the title screen: one step from 0, from the last value the fade held and
    // from the smallest float give the same bits.
    for (float start : {0.0f, before_zero, 1e-30f, 1.4e-45f}) {
        SCOPED_TRACE(start);
        game_harness back;
        back.gs.game_started = 1;
        back.gs.title_mode = 1;
        back.gs.title_alpha = start;
        back.late_steps(true);
        EXPECT_EQ(back.gs.title_alpha, 0.0125f);
    }
}

TEST_F(Title, OpacityStaysAtAQuarterBeforeAnyGame) {
    start_at(0);
    for (int frame = 0; frame < 500; ++frame) h.late_steps(true);
    EXPECT_FLOAT_EQ(h.gs.title_alpha, 0.25f);
}

}  // namespace
}  // namespace nedor
