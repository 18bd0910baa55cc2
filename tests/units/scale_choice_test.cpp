// scale_choice: who scales a smaller drawing to its place in the window, the renderer or the
// display, decided by the scaling's measured time. A table of trials: each way's first frame
// untimed, the median of the next ones deciding, the display tried only where the renderer's
// scaling takes a large share of the budget and the display can scale; then the plans the
// frames are given (timed, waited for) and a new drawing size or window timing both again.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "desktop/helpers/scale_choice.h"

namespace nedor {
namespace {

constexpr window_size kScene{2400, 3200};
constexpr window_size kDrawing{300, 400};
constexpr double kBudget = 14;  // ms: the share the renderer is kept within is 7 ms

struct choice_case {
    const char* name;
    std::vector<double> renderer_ms;  // what each frame's scaling took, the untimed one first
    std::vector<double> display_ms;   // the same for the display's trial, where it comes
    bool display_offered;             // the display can scale
    scaler chosen;
};

void PrintTo(const choice_case& c, std::ostream* out) { *out << c.name; }

// Plays the trials as the game's loop does: each frame planned (and planned again where the
// display turns out unable), then told its time; returns the ways planned, in order.
std::vector<scaler> play(scale_choice& choice, const choice_case& c) {
    std::vector<scaler> planned;
    std::size_t renderer = 0, display = 0;
    scaler by = scaler::renderer;
    for (int frame = 0; frame < 100 && !choice.decided(by); ++frame) {
        scale_plan plan = choice.plan(kScene, kDrawing);
        if (plan.by == scaler::display && !c.display_offered) {
            choice.no_display();
            plan = choice.plan(kScene, kDrawing);
            if (plan.by == scaler::display) {
                ADD_FAILURE() << "the display planned again once it was found unable";
                break;
            }
            if (choice.decided(by)) break;  // the frame goes the renderer's way, no trial's
        }
        planned.push_back(plan.by);
        const std::vector<double>& times = plan.by == scaler::renderer ? c.renderer_ms : c.display_ms;
        std::size_t& at = plan.by == scaler::renderer ? renderer : display;
        if (at >= times.size()) {
            ADD_FAILURE() << "more frames of the " << (plan.by == scaler::renderer ? "renderer" : "display")
                          << "'s trial than the case gives";
            break;
        }
        choice.took(times[at++]);
    }
    return planned;
}

class ScaleChoice : public testing::TestWithParam<choice_case> {};

TEST_P(ScaleChoice, EachWayIsTimedAndTheCheaperKept) {
    const choice_case& c = GetParam();
    scale_choice choice(kBudget);
    const std::vector<scaler> planned = play(choice, c);
    scaler by = scaler::renderer;
    ASSERT_TRUE(choice.decided(by));
    EXPECT_EQ(by, c.chosen);
    // The renderer's trial first, then the display's where it comes, each of all its frames.
    std::vector<scaler> expected(c.renderer_ms.size(), scaler::renderer);
    expected.insert(expected.end(), c.display_ms.size(), scaler::display);
    EXPECT_EQ(planned, expected);
    // Decided, the frames go the chosen way, untimed, for as long as the sizes stay.
    for (int i = 0; i < 50; ++i) {
        const scale_plan plan = choice.plan(kScene, kDrawing);
        ASSERT_EQ(plan.by, c.chosen) << "frame " << i;
        ASSERT_FALSE(plan.timed);
        ASSERT_FALSE(plan.trial);
        choice.took(1000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trials, ScaleChoice,
    testing::Values(
        // Within half the budget the renderer is kept, the display never tried.
        choice_case{"a cheap renderer", {40, 2, 3, 2}, {}, true, scaler::renderer},
        choice_case{"one slow frame of a cheap renderer", {40, 2, 90, 3}, {}, true, scaler::renderer},
        // The untimed first frame (the renderer compiling its code) counts for nothing.
        choice_case{"a cheap renderer, slow at its first frame", {500, 2, 10, 3}, {}, true, scaler::renderer},
        // Over half the budget the display is tried, and the cheaper way kept.
        choice_case{"a costly renderer, a cheaper display", {40, 20, 22, 21}, {30, 6, 7, 5}, true, scaler::display},
        choice_case{
            "a costly renderer, a costlier display", {40, 20, 22, 21}, {30, 25, 40, 30}, true, scaler::renderer},
        choice_case{"one fast frame of a costlier display", {40, 20, 22, 21}, {30, 25, 1, 30}, true, scaler::renderer},
        choice_case{"one slow frame of a cheaper display", {40, 20, 22, 21}, {30, 6, 300, 5}, true, scaler::display},
        // A display that cannot scale leaves the renderer, however costly.
        choice_case{"a costly renderer, no display", {40, 200, 220, 210}, {}, false, scaler::renderer}),
    [](const testing::TestParamInfo<choice_case>& info) { return "Case" + std::to_string(info.index); });

TEST(ScaleChoicePlans, OnlyTheTrialsFramesAfterTheFirstAreTimedAndOnlyTheDisplaysWaitedFor) {
    scale_choice choice(kBudget);
    for (int i = 0; i <= scale_choice::kTimedFrames; ++i) {
        const scale_plan plan = choice.plan(kScene, kDrawing);
        EXPECT_EQ(plan.by, scaler::renderer);
        EXPECT_EQ(plan.timed, i > 0) << "the renderer's frame " << i;
        EXPECT_FALSE(plan.trial);
        choice.took(30);
    }
    for (int i = 0; i <= scale_choice::kTimedFrames; ++i) {
        const scale_plan plan = choice.plan(kScene, kDrawing);
        EXPECT_EQ(plan.by, scaler::display);
        EXPECT_EQ(plan.timed, i > 0) << "the display's frame " << i;
        EXPECT_TRUE(plan.trial);
        choice.took(5);
    }
    scaler by = scaler::renderer;
    EXPECT_TRUE(choice.decided(by));
    EXPECT_EQ(by, scaler::display);
}

// Plays a trial at other sizes than the table's: the scaling's times, the untimed first.
void trial_at(scale_choice& choice, window_size scene, window_size drawing, const std::vector<double>& times) {
    for (const double ms : times) {
        choice.plan(scene, drawing);
        choice.took(ms);
    }
}

TEST(ScaleChoicePlans, ANewDrawingSizeOrSceneIsTimedAgain) {
    const choice_case display_kept{"", {40, 20, 22, 21}, {30, 6, 7, 5}, true, scaler::display};
    const std::vector<double> cheap{40, 2, 3, 2};
    // Each way it can change: the drawing, the scene, both.
    for (const auto& [scene, drawing] :
         {std::pair{kScene, window_size{450, 600}}, std::pair{window_size{1800, 2400}, kDrawing},
          std::pair{window_size{1200, 1600}, window_size{450, 600}}}) {
        SCOPED_TRACE(testing::Message() << scene.width << " x " << scene.height << ", drawn at " << drawing.width
                                        << " x " << drawing.height);
        scale_choice choice(kBudget);
        play(choice, display_kept);
        // The same sizes again: still decided.
        EXPECT_EQ(choice.plan(kScene, kDrawing).by, scaler::display);
        choice.took(1000);
        scaler by = scaler::renderer;
        ASSERT_TRUE(choice.decided(by));
        // Another size: the renderer's trial again, its first frame untimed.
        const scale_plan plan = choice.plan(scene, drawing);
        EXPECT_EQ(plan.by, scaler::renderer);
        EXPECT_FALSE(plan.timed);
        EXPECT_FALSE(choice.decided(by));
        choice.took(cheap[0]);
        trial_at(choice, scene, drawing, {cheap.begin() + 1, cheap.end()});
        ASSERT_TRUE(choice.decided(by));
        EXPECT_EQ(by, scaler::renderer) << "a renderer now cheap is kept";
    }
}

TEST(ScaleChoicePlans, ADisplayFoundUnableDuringItsTrialLeavesTheRenderer) {
    scale_choice choice(kBudget);
    for (int i = 0; i <= scale_choice::kTimedFrames; ++i) {
        choice.plan(kScene, kDrawing);
        choice.took(30);
    }
    ASSERT_EQ(choice.plan(kScene, kDrawing).by, scaler::display);
    choice.no_display();
    scaler by = scaler::display;
    ASSERT_TRUE(choice.decided(by));
    EXPECT_EQ(by, scaler::renderer);
    EXPECT_EQ(choice.plan(kScene, kDrawing).by, scaler::renderer);
    // Other sizes: the renderer is timed, and the display no more tried.
    trial_at(choice, kScene, {450, 600}, {30, 30, 30, 30});
    ASSERT_TRUE(choice.decided(by));
    EXPECT_EQ(by, scaler::renderer);
}

}  // namespace
}  // namespace nedor
