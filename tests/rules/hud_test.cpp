// The HUD: the first frame's draw list, the level meter's easing, decay and reset, the
// level-up flash and its end, and when the level number shows.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "draw/light_quads.h"
#include "game/levels.h"
#include "game_harness.h"

namespace nedor {
namespace {

using testing::game_harness;

void expect_colour(const recorded_vertex& v, const color& c, float a) {
    EXPECT_FLOAT_EQ(v.r, c.r);
    EXPECT_FLOAT_EQ(v.g, c.g);
    EXPECT_FLOAT_EQ(v.b, c.b);
    EXPECT_FLOAT_EQ(v.a, a);
}

// The y of the meter fill's head as draw_meter_fill places it for a fill fraction.
int fill_top(float fill) { return static_cast<int>(752 - fill * 696); }

TEST(HudFirstFrame, DrawsOutlineEmptyFillLightsScoreAndNoLevelNumber) {
    game_harness h;
    start_game_state(h.gs, 5000);
    frame_input first;
    first.clock_ms = 5000;
    run_frame(h.gs, first, h.gl);
    const std::vector<recorded_quad> q = h.gl.quads();

    // Quad 0 is the background; the meter's two frames follow, three quads each.
    ASSERT_GE(q.size(), 13u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(q[i].falloff, 0.1f);
        EXPECT_TRUE(q[i].light_program);
        EXPECT_EQ(q[i].blend, blend_mode::normal);
        for (const recorded_vertex& v : q[i].corner) expect_colour(v, WHITE, 0.333f);
    }
    for (int i = 4; i <= 6; ++i) {
        EXPECT_FLOAT_EQ(q[i].falloff, 0.8f);
        for (const recorded_vertex& v : q[i].corner) expect_colour(v, color{0, 0.2f, 0.5f}, 0.333f);
    }
    EXPECT_FLOAT_EQ(q[1].corner[0].x, 515);
    EXPECT_FLOAT_EQ(q[4].corner[0].y, 10);

    // The fill: nothing to show and no group to click, so it is drawn fully transparent,
    // in the featured colour of level 2, as the dot at the foot.
    for (int i = 7; i <= 9; ++i)
        for (const recorded_vertex& v : q[i].corner) expect_colour(v, YELLOW, 0);
    EXPECT_FLOAT_EQ(q[7].corner[0].y, 752);
    EXPECT_FLOAT_EQ(h.gs.meter_fill, 0);

    // Side light with the falloff the second frame left, the spot, then the glow with no
    // programme.
    EXPECT_FLOAT_EQ(q[10].corner[0].x, 536);
    EXPECT_FLOAT_EQ(q[10].corner[0].y, 50);
    EXPECT_FLOAT_EQ(q[10].corner[2].x, 546);
    EXPECT_FLOAT_EQ(q[10].corner[2].y, 730);
    EXPECT_FLOAT_EQ(q[10].falloff, 0.8f);
    EXPECT_TRUE(q[10].light_program);
    EXPECT_EQ(q[10].blend, blend_mode::additive);
    expect_colour(q[10].corner[0], color{0.8f, 0.7f, 0.5f}, 1);
    expect_colour(q[10].corner[2], color{0.4f, 0.2f, 0.1f}, 0);
    EXPECT_FLOAT_EQ(q[11].corner[0].x, 534);
    EXPECT_FLOAT_EQ(q[11].corner[0].y, 24);
    EXPECT_FLOAT_EQ(q[11].falloff, 0.95f);
    EXPECT_TRUE(q[11].light_program);
    expect_colour(q[11].corner[2], color{0.4f, 0.2f, 0.1f}, 1);
    EXPECT_FALSE(q[12].light_program);
    EXPECT_FLOAT_EQ(q[12].corner[2].x, 600);
    EXPECT_FLOAT_EQ(q[12].corner[2].y, 800);
    expect_colour(q[12].corner[0], color{0.8f, 0.7f, 0.5f}, 0.3f);
    expect_colour(q[12].corner[2], color{0.4f, 0.2f, 0.1f}, 0);

    // Texts: the score "0" standing in the title's gap, the title, the default table;
    // no level number, all with no programme.
    const std::vector<recorded_text> t = h.gl.texts();
    std::vector<std::string> words;
    for (const recorded_text& d : t) words.push_back(d.text);
    EXPECT_EQ(words, (std::vector<std::string>{"0", "ned r", "10000", "8000", "6000", "5000", "4000", "3000", "2000",
                                               "1500", "1000", "500"}));
    ASSERT_FALSE(t.empty());
    EXPECT_FLOAT_EQ(t[0].left, 278);
    EXPECT_FLOAT_EQ(t[0].right, 322);
    EXPECT_FLOAT_EQ(t[0].top, 10);
    EXPECT_FLOAT_EQ(t[0].scale(), 1);
    EXPECT_FLOAT_EQ(t[0].a, 0.333f);
    EXPECT_EQ(t[0].blend, blend_mode::additive);
    for (const recorded_text& d : t) EXPECT_FALSE(d.light_program) << d.text;
}

TEST(HudSideLights, LeaveNoProgrammeCurrent) {
    recording_backend gl;
    gl.use_light_program(true);
    draw_side_lights(gl);
    bool program = true;
    for (const draw_call& c : gl.calls())
        if (c.kind == call_kind::program) program = c.v[0] != 0;
    EXPECT_FALSE(program);
    const std::vector<recorded_quad> q = gl.quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_TRUE(q[0].light_program);
    EXPECT_TRUE(q[1].light_program);
    EXPECT_FALSE(q[2].light_program);
}

// --- The fill ----------------------------------------------------------------------

struct meter_frame {
    std::vector<recorded_quad> quads;
};

// Step 12 of the frame alone: the meter's easing, its drawing and the flash's fade.
meter_frame meter_step(game_harness& h) {
    h.gl.clear();
    level_meter_step(h.gs, h.gl);
    return {h.gl.quads()};
}

TEST(HudMeter, EasesTowardProgressByATenthPerFrame) {
    game_harness h;
    h.gs.no_moves = false;
    h.gs.level_points = 100;
    h.gs.level_goal = 200;
    for (int n = 1; n <= 60; ++n) {
        const meter_frame f = meter_step(h);
        const float expected = static_cast<float>(0.5 * (1 - std::pow(0.9, n)));
        ASSERT_NEAR(h.gs.meter_fill, expected, 2e-6f) << "frame " << n;
        ASSERT_EQ(f.quads.size(), 9u);
        EXPECT_FLOAT_EQ(f.quads[6].corner[0].y, static_cast<float>(fill_top(h.gs.meter_fill)));
        EXPECT_FLOAT_EQ(f.quads[6].corner[0].a, 0.9f);
    }
}

TEST(HudMeter, EqualToGoalEasesTowardAFullMeter) {
    game_harness h;
    h.gs.no_moves = false;
    h.gs.level_points = h.gs.level_goal = 100;
    for (int n = 0; n < 200; ++n) meter_step(h);
    EXPECT_NEAR(h.gs.meter_fill, 1.0f, 1e-4f);
}

struct next_colour_case {
    int level;
    color featured_next;  // the featured colour of the level that comes after
};

std::ostream& operator<<(std::ostream& os, const next_colour_case& c) { return os << "level " << c.level; }

class HudMeterColour : public ::testing::TestWithParam<next_colour_case> {};

TEST_P(HudMeterColour, FillShowsTheNextLevelsFeaturedColour) {
    game_harness h;
    h.gs.no_moves = false;
    h.gs.level = GetParam().level;
    h.gs.level_points = 10;
    const meter_frame f = meter_step(h);
    ASSERT_EQ(f.quads.size(), 9u);
    for (int i = 6; i < 9; ++i) expect_colour(f.quads[i].corner[0], GetParam().featured_next, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Hud, HudMeterColour,
                         ::testing::Values(next_colour_case{1, YELLOW}, next_colour_case{27, CYAN},
                                           next_colour_case{28, PURPLE}));  // the last wraps to level 1

struct decay_case {
    float fill_before;
    int level_points;
    float fill_after;
    float alpha;  // of the drawn fill
};

std::ostream& operator<<(std::ostream& os, const decay_case& c) {
    return os << "fill " << c.fill_before << ", level_points " << c.level_points;
}

class HudMeterDecay : public ::testing::TestWithParam<decay_case> {};

TEST_P(HudMeterDecay, ShrinksByFivePercentAndFadesBelowOneTwentieth) {
    game_harness h;
    h.gs.no_moves = true;
    h.gs.meter_fill = GetParam().fill_before;
    h.gs.level_points = GetParam().level_points;
    const meter_frame f = meter_step(h);
    EXPECT_NEAR(h.gs.meter_fill, GetParam().fill_after, 1e-6f);
    ASSERT_EQ(f.quads.size(), 9u);
    EXPECT_NEAR(f.quads[6].corner[0].a, GetParam().alpha, 1e-5f);
    EXPECT_FLOAT_EQ(f.quads[6].corner[0].y, static_cast<float>(fill_top(GetParam().fill_after)));
}

INSTANTIATE_TEST_SUITE_P(Hud, HudMeterDecay,
                         ::testing::Values(decay_case{0.5f, 0, 0.475f, 0.9f},
                                           decay_case{0.5f, 120, 0.475f, 0.9f},  // points do not matter when stuck
                                           decay_case{0.0527f, 0, 0.050065f, 0.9f},
                                           decay_case{0.052f, 0, 0.0494f, 0.988f},  // just below: fading
                                           decay_case{0.04f, 0, 0.038f, 0.76f}, decay_case{0, 0, 0, 0}));

TEST(HudMeter, ResetsWithoutDrawingWhenNoPointsAndAGroupCanBeClicked) {
    game_harness h;
    h.gs.no_moves = false;
    h.gs.level_points = 0;
    h.gs.meter_fill = 0.7f;
    const meter_frame f = meter_step(h);
    EXPECT_EQ(h.gs.meter_fill, 0);
    EXPECT_EQ(f.quads.size(), 6u);  // the two frames only
}

// --- The level-up flash ------------------------------------------------------------

TEST(HudFlash, DrawsTheFullMeterAndTopLightInTheReachedLevelsColour) {
    game_harness h;
    h.gs.no_moves = false;
    h.gs.level = 2;  // just reached: its featured colour is YELLOW
    h.gs.level_flash = 1;
    const meter_frame f = meter_step(h);
    ASSERT_EQ(f.quads.size(), 10u);  // frames, no fill (reset), full meter, top light
    for (int i = 6; i < 10; ++i) expect_colour(f.quads[i].corner[0], YELLOW, 1);
    EXPECT_FLOAT_EQ(f.quads[6].corner[0].y, 56);  // draw_meter_fill(1)
    const recorded_quad& light = f.quads[9];
    EXPECT_FLOAT_EQ(light.corner[0].x, 510);
    EXPECT_FLOAT_EQ(light.corner[0].y, 5);
    EXPECT_FLOAT_EQ(light.corner[2].x, 580);
    EXPECT_FLOAT_EQ(light.corner[2].y, 75);
    expect_colour(light.corner[2], YELLOW, 1);
    EXPECT_FLOAT_EQ(h.gs.level_flash, 0.98f);
}

TEST(HudFlash, EndsInThe342ndFrameAndRestartsTheSpawner) {
    game_harness h;
    h.gs.no_moves = false;
    h.gs.level = 5;
    h.gs.level_flash = 1.0f;  // as the level check left it in the level-up frame
    for (int frame = 1; frame <= 341; ++frame) {
        meter_step(h);
        ASSERT_GT(h.gs.level_flash, 0) << "frame " << frame;
        ASSERT_EQ(h.gs.spawn_active, 0) << "frame " << frame;
    }
    const float last_alpha = h.gs.level_flash;
    const meter_frame last = meter_step(h);
    EXPECT_EQ(h.gs.level_flash, 0);
    EXPECT_EQ(h.gs.spawn_active, 1);
    ASSERT_EQ(last.quads.size(), 10u);
    EXPECT_FLOAT_EQ(last.quads.back().corner[0].a, last_alpha);
    EXPECT_EQ(meter_step(h).quads.size(), 6u);  // no flash after it ended
}

TEST(HudFlash, GivesTheFillASecondEasingStepWhateverTheBoard) {
    for (const bool stuck : {false, true}) {
        game_harness h;
        h.gs.no_moves = stuck;
        h.gs.level_points = 50;
        h.gs.level_goal = 100;
        h.gs.meter_fill = stuck ? 0.5f : 0;
        h.gs.level_flash = 1;
        meter_step(h);
        // Play: 0 -> 0.05 -> 0.095. Stuck: 0.5 -> 0.475 (decay) -> 0.4775 (easing).
        EXPECT_NEAR(h.gs.meter_fill, stuck ? 0.4775f : 0.095f, 1e-6f) << "stuck " << stuck;
    }
}

// --- Score and level text ----------------------------------------------------------

struct level_text_case {
    bool title_mode;
    bool no_moves;
    bool shown;
};

std::ostream& operator<<(std::ostream& os, const level_text_case& c) {
    return os << "title_mode " << c.title_mode << ", no_moves " << c.no_moves;
}

class HudLevelNumber : public ::testing::TestWithParam<level_text_case> {};

TEST_P(HudLevelNumber, HiddenOnTheTitleScreenOnly) {
    game_harness h;
    h.gs.title_mode = GetParam().title_mode;
    h.gs.no_moves = GetParam().no_moves;
    h.gs.level = 12;
    h.gs.score = 1234;
    h.gs.panel_y = 100;
    draw_score_text(h.gs, h.gl);
    const std::vector<recorded_text> t = h.gl.texts();
    ASSERT_EQ(t.size(), GetParam().shown ? 2u : 1u);
    EXPECT_EQ(t[0].text, "1234");
    EXPECT_FLOAT_EQ(t[0].middle(), 300);
    EXPECT_FLOAT_EQ(t[0].top, 100);
    EXPECT_FLOAT_EQ(t[0].scale(), 1);
    EXPECT_FLOAT_EQ(t[0].a, 0.333f);
    if (GetParam().shown) {
        EXPECT_EQ(t[1].text, "12");
        EXPECT_NEAR(t[1].middle(), 544, 1e-4f);
        EXPECT_FLOAT_EQ(t[1].top, 26);
        EXPECT_NEAR(t[1].scale(), 0.6f, 1e-6f);
        EXPECT_FLOAT_EQ(t[1].a, 0.333f);
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, HudLevelNumber,
                         ::testing::Values(level_text_case{true, true, false},    // title screen
                                           level_text_case{false, false, true},   // play
                                           level_text_case{false, true, true},    // game over
                                           level_text_case{true, false, true}));  // both flags needed

}  // namespace
}  // namespace nedor
