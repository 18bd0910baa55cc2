// frame_budget under both front ends' rules, on a modelled machine whose frame costs a
// fixed part and a part for each pixel drawn: the page's backing store on a phone-sized
// canvas (web/helpers/page_budget.h, its frames timed between animation frames, so never
// shorter than the display's 1/60 s) and the desktop's drawing in a 2400 x 3200 window
// (desktop/helpers/drawing_size.h, its frames timed to the renderer's end of the drawing).
// Frames over budget bring the pixels down until they fit, frames with room bring them
// back up to the full size, never below the floor, a moment of heavy drawing changes
// nothing, and the pixels settle on one size instead of swinging between two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "base/frame_budget.h"
#include "desktop/helpers/drawing_size.h"
#include "web/helpers/backing_store.h"
#include "web/helpers/page_budget.h"

namespace nedor {
namespace {

struct machine {
    double fixed_ms;        // a frame's cost whatever its size
    double ms_a_megapixel;  // and for each million pixels drawn
};

// A front end as the budget sees it: its rules, the pixels it draws under a ceiling, and
// how it times a frame of a machine.
struct front_end {
    const char* name;
    budget_rules rules;
    long (*pixels_under)(long ceiling);
    long full_pixels;
    long most_told;      // the most pixels the front end tells the budget it could draw
    double shortest_ms;  // the page's frames come at the display's rate at the fastest
    double ms(const machine& m, long pixels) const {
        return std::max(shortest_ms, m.fixed_ms + m.ms_a_megapixel * static_cast<double>(pixels) / 1e6);
    }
};

// A canvas of 390 x 520 CSS pixels at ratio 3 (a phone): 1170 x 1560 at full size.
long page_pixels(long ceiling) {
    const window_size store = backing_store_size(390, 520, 3, ceiling);
    return static_cast<long>(store.width) * store.height;
}

// A 2400 x 3200 window (Xft.dpi 384).
long desktop_pixels(long ceiling) {
    const window_size drawing = drawing_size({2400, 3200}, ceiling);
    return static_cast<long>(drawing.width) * drawing.height;
}

// The page tells the budget nothing of its canvas (its top is the rules' highest); the
// desktop tells it the scene's pixels in the window.
const front_end kPage{"the page", kPageBudget, page_pixels, 1170L * 1560, kPageBudget.highest_pixels, 1000.0 / 60};
const front_end kDesktop{"the desktop", kDesktopBudget, desktop_pixels, 2400L * 3200, 2400L * 3200, 0};

struct played {
    std::vector<long> pixels;  // the pixels drawn at each frame
    int changes = 0;           // times the ceiling changed
};

// `frames` frames on `m`, each drawn under the budget's ceiling as it stands.
played play(const front_end& f, frame_budget& budget, const machine& m, int frames) {
    played p;
    for (int i = 0; i < frames; ++i) {
        const long pixels = f.pixels_under(budget.ceiling());
        p.pixels.push_back(pixels);
        if (budget.frame(f.ms(m, pixels), pixels, f.most_told)) ++p.changes;
    }
    return p;
}

long last(const played& p) { return p.pixels.back(); }

// Each front end with machines of its own: fast enough for its full size, slow at it in
// several degrees, and slow at any size.
struct budget_case {
    const front_end* f;
    machine fast;
    std::vector<machine> slow;
    machine hopeless;
};

void PrintTo(const budget_case& c, std::ostream* out) { *out << c.f->name; }

class FrameBudget : public testing::TestWithParam<budget_case> {};

TEST_P(FrameBudget, AFastMachineKeepsTheFullSize) {
    const budget_case& c = GetParam();
    frame_budget budget(c.f->rules);
    const played p = play(*c.f, budget, c.fast, 3000);
    EXPECT_EQ(p.changes, 0);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) ASSERT_EQ(p.pixels[i], c.f->full_pixels) << "frame " << i;
}

TEST_P(FrameBudget, SlowFramesBringThePixelsDownUntilTheyFitAndTheyStayThere) {
    const budget_case& c = GetParam();
    for (const machine& m : c.slow) {
        SCOPED_TRACE(testing::Message() << "frames of " << c.f->ms(m, c.f->full_pixels) << " ms at full size");
        frame_budget budget(c.f->rules);
        const played p = play(*c.f, budget, m, 2000);
        const long settled = last(p);
        EXPECT_LT(settled, c.f->full_pixels);
        EXPECT_LE(c.f->ms(m, settled), c.f->rules.budget_ms);
        // Not lower than it needs: one step up would be over budget or close to it.
        EXPECT_GT(c.f->ms(m, static_cast<long>(static_cast<double>(settled) * frame_budget::kGrowth)),
                  c.f->rules.room_share * c.f->rules.budget_ms);
        // Settled within a few seconds of frames, and no change after.
        double seconds = 0;
        std::size_t at = 0;
        for (; at < p.pixels.size() && p.pixels[at] != settled; ++at) seconds += c.f->ms(m, p.pixels[at]) / 1000;
        EXPECT_LT(seconds, 6) << "settled after " << at << " frames";
        for (std::size_t i = at; i < p.pixels.size(); ++i) ASSERT_EQ(p.pixels[i], settled) << "frame " << i;
        EXPECT_LE(p.changes, 4);
    }
}

TEST_P(FrameBudget, NeverBelowTheFloor) {
    const budget_case& c = GetParam();
    frame_budget budget(c.f->rules);
    const played p = play(*c.f, budget, c.hopeless, 300);     // over budget at any size
    EXPECT_GE(last(p), c.f->rules.lowest_pixels * 95 / 100);  // the shape's rounding
    EXPECT_LE(last(p), c.f->rules.lowest_pixels);
    EXPECT_EQ(budget.ceiling(), c.f->rules.lowest_pixels);
}

TEST_P(FrameBudget, RoomToSpareBringsTheFullSizeBack) {
    const budget_case& c = GetParam();
    frame_budget budget(c.f->rules);
    const played slow = play(*c.f, budget, c.slow.front(), 600);  // a busy machine
    ASSERT_LT(last(slow), c.f->full_pixels);
    const played idle = play(*c.f, budget, c.fast, 3000);  // the load is gone
    EXPECT_EQ(last(idle), c.f->full_pixels);
    // Up by steps, never down on the way.
    for (std::size_t i = 1; i < idle.pixels.size(); ++i) ASSERT_GE(idle.pixels[i], idle.pixels[i - 1]) << "frame " << i;
}

TEST_P(FrameBudget, AMomentOfHeavyDrawingChangesNothing) {
    // A board just within budget with a burst of eight frames at four times the cost, each
    // burst ending a judgement (its twentieth frame, or the one that fills its second):
    // the frames judged together decide, not the last of them.
    const budget_case& c = GetParam();
    frame_budget budget(c.f->rules);
    const double usual = 0.75 * c.f->rules.budget_ms;
    for (int i = 0; i < 600; ++i) {
        const bool burst = i % 120 >= 52 && i % 120 < 60;
        ASSERT_FALSE(budget.frame(burst ? 4 * usual : usual, c.f->full_pixels)) << "frame " << i;
    }
    EXPECT_EQ(budget.ceiling(), c.f->rules.highest_pixels);
}

TEST_P(FrameBudget, APauseStartsTheJudgementAfresh) {
    const budget_case& c = GetParam();
    const double slow = 2.7 * c.f->rules.budget_ms, usual = 0.75 * c.f->rules.budget_ms;
    frame_budget budget(c.f->rules);
    // Ten slow frames, then a pause: the frames after it, within budget, are judged alone.
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(budget.frame(slow, c.f->full_pixels));
    budget.forget();
    for (int i = 0; i < 40; ++i) ASSERT_FALSE(budget.frame(usual, c.f->full_pixels)) << "frame " << i;
    EXPECT_EQ(budget.ceiling(), c.f->rules.highest_pixels);
    // Without the pause the slow frames count with them.
    frame_budget unpaused(c.f->rules);
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(unpaused.frame(slow, c.f->full_pixels));
    bool lowered = false;
    for (int i = 0; i < 40; ++i) lowered = unpaused.frame(usual, c.f->full_pixels) || lowered;
    EXPECT_TRUE(lowered);
}

TEST_P(FrameBudget, StillSpellsBetweenCheapFramesBringTheFullSizeBackAllTheSame) {
    // A game at rest between clicks: after a busy spell, cheap frames come in bursts, each
    // ended by a still spell (a pause). The pixels come back to the full size across the
    // pauses, burst after burst, however short the bursts (one judgement in each at least),
    // up by steps and never down on the way.
    const budget_case& c = GetParam();
    for (const int burst : {frame_budget::kJudgedFrames + 5, 2 * frame_budget::kJudgedFrames + 5, 200}) {
        SCOPED_TRACE(testing::Message() << "bursts of " << burst << " frames");
        frame_budget budget(c.f->rules);
        ASSERT_LT(last(play(*c.f, budget, c.slow.front(), 600)), c.f->full_pixels);
        played idle;
        for (int spell = 0; spell < 100 && (idle.pixels.empty() || last(idle) < c.f->full_pixels); ++spell) {
            budget.forget();
            const played p = play(*c.f, budget, c.fast, burst);
            idle.pixels.insert(idle.pixels.end(), p.pixels.begin(), p.pixels.end());
        }
        EXPECT_EQ(last(idle), c.f->full_pixels);
        for (std::size_t i = 1; i < idle.pixels.size(); ++i)
            ASSERT_GE(idle.pixels[i], idle.pixels[i - 1]) << "frame " << i;
    }
}

TEST_P(FrameBudget, NonsenseTimesAreIgnored) {
    const budget_case& c = GetParam();
    frame_budget budget(c.f->rules);
    for (const double ms : {-5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        for (int i = 0; i < 50; ++i) ASSERT_FALSE(budget.frame(ms, 1000000));
    EXPECT_EQ(budget.ceiling(), c.f->rules.highest_pixels);
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, FrameBudget,
                         testing::Values(
                             // The page: 1.83 megapixels at full size, its budget 1/30 s.
                             budget_case{&kPage, {2, 5}, {{4, 208}, {4, 31}, {10, 16.5}}, {200, 100}},
                             // The desktop: 7.68 megapixels at full size, its budget most of a step's 1/60 s;
                             // the slow machines as a software renderer on two cores draws the game at
                             // 2400 x 3200 (about 58 ms a frame, docs/performance.md), twice as slow, and a
                             // 1200 x 1600 window's worth over budget.
                             budget_case{&kDesktop, {2, 1}, {{4, 7}, {4, 14}, {2, 1.8}}, {20, 10}}),
                         [](const testing::TestParamInfo<budget_case>& info) {
                             return std::string(info.param.f == &kPage ? "Page" : "Desktop");
                         });

}  // namespace
}  // namespace nedor
