// frame_budget on a modelled machine whose frame costs a fixed part and a part for each
// pixel of the backing store: frames over budget bring the store down until they fit,
// frames with room bring it back up, a moment of heavy drawing changes nothing, and the
// store settles on one size instead of swinging between two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "web/helpers/backing_store.h"
#include "web/helpers/frame_budget.h"

namespace nedor {
namespace {

// A canvas of 390 x 520 CSS pixels at ratio 3 (a phone): 1170 x 1560 at full size.
constexpr double kCssWidth = 390, kCssHeight = 520, kRatio = 3;

struct machine {
    double fixed_ms;        // a frame's cost whatever its size
    double ms_a_megapixel;  // and for each million pixels of the backing store
    double ms(long pixels) const { return std::max(1000.0 / 60, fixed_ms + ms_a_megapixel * pixels / 1e6); }
};

struct played {
    std::vector<long> pixels;  // the store's pixels at each frame
    int changes = 0;           // times the ceiling changed
};

// `frames` frames on `m`, the store fitted to the budget's ceiling after each change.
played play(frame_budget& budget, const machine& m, int frames) {
    played p;
    for (int i = 0; i < frames; ++i) {
        const window_size store = backing_store_size(kCssWidth, kCssHeight, kRatio, budget.ceiling());
        const long pixels = static_cast<long>(store.width) * store.height;
        p.pixels.push_back(pixels);
        if (budget.frame(m.ms(pixels), pixels)) ++p.changes;
    }
    return p;
}

long last(const played& p) { return p.pixels.back(); }

TEST(FrameBudget, AFastMachineKeepsTheFullStore) {
    frame_budget budget;
    const played p = play(budget, {2, 5}, 3000);
    EXPECT_EQ(p.changes, 0);
    EXPECT_EQ(last(p), 1170L * 1560);
}

TEST(FrameBudget, SlowFramesBringTheStoreDownUntilTheyFitAndItStaysThere) {
    struct slow_case {
        const char* what;
        machine m;
    };
    const slow_case cases[] = {
        {"frames of 383 ms at full size", {4, 208}},
        {"frames of 60 ms at full size", {4, 31}},
        {"frames of 40 ms at full size", {10, 16.5}},
    };
    for (const slow_case& c : cases) {
        SCOPED_TRACE(c.what);
        frame_budget budget;
        const played p = play(budget, c.m, 2000);
        const long settled = last(p);
        EXPECT_LE(c.m.ms(settled), frame_budget::kBudgetMs);
        // Not lower than it needs: one step up would be over budget or close to it.
        EXPECT_GT(c.m.ms(static_cast<long>(settled * frame_budget::kGrowth)),
                  frame_budget::kRoomShare * frame_budget::kBudgetMs);
        // Settled within a few seconds of frames, and no change after.
        double seconds = 0;
        std::size_t at = 0;
        for (; at < p.pixels.size() && p.pixels[at] != settled; ++at) seconds += c.m.ms(p.pixels[at]) / 1000;
        EXPECT_LT(seconds, 6) << "settled after " << at << " frames";
        for (std::size_t i = at; i < p.pixels.size(); ++i) ASSERT_EQ(p.pixels[i], settled) << "frame " << i;
        EXPECT_LE(p.changes, 4);
    }
}

TEST(FrameBudget, NeverBelowTheLowestPixels) {
    frame_budget budget;
    const played p = play(budget, {200, 100}, 300);              // over budget at any size
    EXPECT_GE(last(p), frame_budget::kLowestPixels * 95 / 100);  // the shape's rounding
    EXPECT_LE(last(p), frame_budget::kLowestPixels);
}

TEST(FrameBudget, RoomToSpareBringsTheStoreBackUp) {
    frame_budget budget;
    const played slow = play(budget, {4, 60}, 600);  // a busy machine
    ASSERT_LT(last(slow), 1170L * 1560);
    const played idle = play(budget, {2, 5}, 3000);  // the load is gone
    EXPECT_EQ(last(idle), 1170L * 1560);
    // Up by steps, never down on the way.
    for (std::size_t i = 1; i < idle.pixels.size(); ++i) ASSERT_GE(idle.pixels[i], idle.pixels[i - 1]) << "frame " << i;
}

TEST(FrameBudget, AMomentOfHeavyDrawingChangesNothing) {
    // A board at 25 ms a frame with a burst of eight frames at four times the cost, each
    // burst ending a judgement (its twentieth frame, or the one that fills its second):
    // the frames judged together decide, not the last of them.
    frame_budget budget;
    long pixels = 1170L * 1560;
    for (int i = 0; i < 600; ++i) {
        const bool burst = i % 120 >= 52 && i % 120 < 60;
        ASSERT_FALSE(budget.frame(burst ? 100 : 25, pixels)) << "frame " << i;
    }
    EXPECT_EQ(budget.ceiling(), kMaxBackingPixels);
}

TEST(FrameBudget, APauseStartsTheJudgementAfresh) {
    frame_budget budget;
    const long pixels = 1170L * 1560;
    // Ten slow frames, then a pause: the frames after it, within budget, are judged alone.
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(budget.frame(90, pixels));
    budget.forget();
    for (int i = 0; i < 40; ++i) ASSERT_FALSE(budget.frame(25, pixels)) << "frame " << i;
    EXPECT_EQ(budget.ceiling(), kMaxBackingPixels);
    // Without the pause the slow frames count with them.
    frame_budget unpaused;
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(unpaused.frame(90, pixels));
    bool lowered = false;
    for (int i = 0; i < 40; ++i) lowered = unpaused.frame(25, pixels) || lowered;
    EXPECT_TRUE(lowered);
}

TEST(FrameBudget, NonsenseTimesAreIgnored) {
    frame_budget budget;
    for (const double ms : {-5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        for (int i = 0; i < 50; ++i) ASSERT_FALSE(budget.frame(ms, 1000000));
    EXPECT_EQ(budget.ceiling(), kMaxBackingPixels);
}

}  // namespace
}  // namespace nedor
