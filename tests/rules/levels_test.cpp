// Levels: the level check, the wrap after the last level, and the drop colour choice.
#include <map>

#include "game_harness.h"

namespace nedor::testing {
namespace {

using Levels = board_fixture;

// The check is strict: 200 points against the fixture's goal of 200 change nothing, and 201 levels
// up. Levelling up sets the goal to 100, half of level 1's first goal, and refills the quota to
// 50.
TEST_F(Levels, PointsEqualToTheGoalDoNotLevelUpOneMoreDoes) {
    gs.level_points = 200;
    level_check(gs);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.level_flash, 0.0f);

    gs.level_points = 201;
    level_check(gs);
    EXPECT_EQ(gs.level, 2);
    EXPECT_EQ(gs.level_goal, 100);
    EXPECT_EQ(gs.level_points, 0);
    EXPECT_EQ(gs.level_flash, 1.0f);
    EXPECT_EQ(gs.color_quota, 50);
}

// Points over the goal are not carried on. The first check sets them to 0 whatever the excess, so
// the second check finds 0 against 100 and stays at level 2.
TEST_F(Levels, AClearFarPastTheGoalGainsOneLevelAndLosesTheRest) {
    gs.level_points = 5000;
    level_check(gs);
    EXPECT_EQ(gs.level, 2);
    EXPECT_EQ(gs.level_points, 0);
    level_check(gs);
    EXPECT_EQ(gs.level, 2);
}

TEST_F(Levels, AfterTheLastLevelComesLevelOne) {
    gs.level = 28;
    gs.level_goal = 100;
    gs.level_points = 101;
    level_check(gs);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.level_goal, 100);
    EXPECT_EQ(gs.color_quota, 50);
}

struct range_case {
    int level;
    std::vector<int> colours;  // every colour number the level drops
};

// The leading :: is needed because this code sits inside nedor::testing, where a plain testing::
// would not reach gtest's namespace.
class LevelColours : public board_fixture, public ::testing::WithParamInterface<range_case> {};

TEST_P(LevelColours, DropsExactlyTheLevelsRange) {
    gs.level = GetParam().level;
    gs.level_goal = 100;
    // The map keeps its keys in ascending order, so the collected list can be compared directly
    // with the ascending lists in the cases.
    std::map<int, int> seen;
    // The widest range tested has seven colours, so 4000 draws leave practically no chance that
    // one of them never turns up.
    for (int i = 0; i < 4000; ++i) {
        gs.color_quota = 0;  // the plain draw only
        ++seen[choose_drop_colour(gs)];
    }
    std::vector<int> colours;
    for (const auto& [colour, count] : seen) colours.push_back(colour);
    EXPECT_EQ(colours, GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelColours,
                         ::testing::Values(range_case{1, {1, 2, 3}}, range_case{7, {7, 8}}, range_case{13, {1, 2}},
                                           range_case{17, {3, 4, 5, 6, 7, 8, 9}}, range_case{25, {8}},
                                           range_case{26, {1}}, range_case{27, {7}}, range_case{28, {2}}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(Levels, SingleColourLevelsSpendTheQuotaOnEveryDrop) {
    for (int level = 25; level <= 28; ++level) {
        gs.level = level;
        gs.level_goal = 100;
        gs.color_quota = 50;
        // Each drop is the featured colour and takes one from the quota. The first 50 drops bring
        // it to 0, and the last 10 show that it does not go below.
        for (int i = 0; i < 60; ++i) EXPECT_EQ(choose_drop_colour(gs), level_color_to[level]);
        EXPECT_EQ(gs.color_quota, 0);
    }
}

TEST_F(Levels, TheQuotaDrawsComeInOrderAndStopAtZero) {
    // With a positive quota the choice makes two draws; with none, one.
    gs.level = 14;
    gs.level_goal = 100;
    // The mirror must start in the same state as the fixture's rng, so nothing may draw from rng
    // before this point. It then repeats the draws expected of the choice, in the same order.
    random_source mirror;
    gs.color_quota = 50;
    const int colour = choose_drop_colour(gs);
    const int plain = mirror.integer(1, 9);
    mirror.integer(0, 2);  // k = 0: drawn, never forced
    EXPECT_EQ(colour, plain);
    EXPECT_EQ(rng.raw(), mirror.raw()) << "exactly two draws";

    gs.color_quota = 0;
    choose_drop_colour(gs);
    mirror.integer(1, 9);
    EXPECT_EQ(rng.raw(), mirror.raw()) << "exactly one draw";
}

struct forcing_case {
    int k;          // featured drops since the level-up
    // The chances follow k / 2 rounded up, over k + 3: k = 3 gives 2/6, k = 10 gives 5/13 and k =
    // 49 gives 25/52.
    double forced;  // chance that the featured colour is forced
};

class LevelQuota : public board_fixture, public ::testing::WithParamInterface<forcing_case> {};

TEST_P(LevelQuota, ForcesTheFeaturedColourMoreTheMoreOfItHasDropped) {
    // Level 14 drops 1 to 9 and features 9, so a plain draw gives it one time in nine.
    gs.level = 14;
    gs.level_goal = 100;
    const int draws = 40000;
    int featured = 0;
    for (int i = 0; i < draws; ++i) {
        // Set again before every draw, because a featured drop lowers the quota and would
        // otherwise shift k for the draws that follow.
        gs.color_quota = 50 - GetParam().k;
        const int colour = choose_drop_colour(gs);
        if (colour == 9) {
            ++featured;
            EXPECT_EQ(gs.color_quota, 49 - GetParam().k);
        } else {
            EXPECT_EQ(gs.color_quota, 50 - GetParam().k);
        }
    }
    const double p = GetParam().forced;
    // A draw that is not forced can still land on 9. For k = 3 that makes 1/3 + (2/3)/9, about
    // 0.407. The tolerance below is over four standard deviations at 40000 draws.
    const double expected = p + (1 - p) / 9;
    EXPECT_NEAR(static_cast<double>(featured) / draws, expected, 0.012);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelQuota,
                         ::testing::Values(forcing_case{0, 0.0}, forcing_case{1, 1.0 / 4}, forcing_case{2, 1.0 / 5},
                                           forcing_case{3, 2.0 / 6}, forcing_case{10, 5.0 / 13},
                                           forcing_case{49, 25.0 / 52}),
                         [](const auto& info) { return "K" + std::to_string(info.param.k); });

TEST_F(Levels, TheFirstGameStartsWithTheQuotaFavouringPurple) {
    // Level 1 of the first game: goal 200 and quota 24 give k = 76.
    EXPECT_EQ(gs.color_quota, 24);
    // At most 24 purples can fall, so the quota stays above 0 before each draw. At k = 76 purple
    // has a chance of about 0.65, roughly 16 in 24, against 8 from plain draws alone.
    int purple = 0;
    for (int i = 0; i < 24; ++i)
        if (choose_drop_colour(gs) == 3) ++purple;
    EXPECT_GT(purple, 12);
}

TEST_F(Levels, PaletteSharesTheColourConstants) {
    // The position in this list is the colour number used by the drop choice, so reordering the
    // palette would change what each level drops: 3 must stay PURPLE.
    const color expected[11] = {BLACK, BLUE, CYAN, PURPLE, YELLOW, ORANGE, RED, GREEN, WHITE, GRAY, BLACK};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(palette[i].r, expected[i].r) << i;
        EXPECT_EQ(palette[i].g, expected[i].g) << i;
        EXPECT_EQ(palette[i].b, expected[i].b) << i;
    }
}

}  // namespace
}  // namespace nedor::testing
