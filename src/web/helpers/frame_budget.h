// frame_budget: how many pixels a slow machine's browser draws a frame. A frame's cost
// follows its pixels on a software renderer, so when frames stay slower than kBudgetMs
// the backing store's ceiling comes down, toward the canvas's CSS size and below it if it
// must (never below kLowestPixels), and when they run with room to spare it goes back up,
// as far as kMaxBackingPixels. The picture is then softer on a slow machine, but it moves.
//
// Frames are judged together, over kJudgedFrames frames or a second, whichever is first:
// their median decides, so a moment of heavy drawing (a big clear) changes nothing, and
// after each change the frames are judged afresh. Going down, the pixels shrink in
// proportion to how far over budget the frames ran (by a quarter at least, to a quarter
// at most); going up they grow by a fixed step, and only after kRoomyJudgements judgements
// in a row with frames well under budget (kRoomShare of it: the larger picture must still
// fit), so the store never swings back and forth between two sizes. Pure arithmetic on
// frame times, so the units tier checks it.
#pragma once

#include "web/helpers/backing_store.h"

namespace nedor {

class frame_budget {
public:
    static constexpr double kBudgetMs = 1000.0 / 30;  // frames slower than this are over budget
    static constexpr double kRoomShare = 0.6;         // frames this far under it have room to grow
    static constexpr int kJudgedFrames = 20;
    static constexpr double kJudgedMs = 1000;
    static constexpr int kRoomyJudgements = 3;
    static constexpr double kGrowth = 1.5;              // the pixels' step up
    static constexpr long kLowestPixels = 300L * 400L;  // half the scene's size in each direction

    // The time since the frame before, while frames follow each other (none across a
    // pause), and the pixels the backing store holds now; true when the ceiling changed.
    bool frame(double ms, long store_pixels);

    // A pause (the loop stopped, the page hidden): the frames before it say nothing
    // about the frames after it.
    void forget() {
        judged_ = 0;
        judged_ms_ = 0;
    }

    long ceiling() const { return ceiling_; }

private:
    double judge_median();

    long ceiling_ = kMaxBackingPixels;
    double frames_ms_[kJudgedFrames] = {};
    int judged_ = 0;
    double judged_ms_ = 0;
    int roomy_ = 0;  // judgements in a row with room to grow
};

}  // namespace nedor
