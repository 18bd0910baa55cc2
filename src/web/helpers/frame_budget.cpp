/*
 * Batches frame times and moves the pixel ceiling by each batch's median, while the count of roomy
 * batches carries over between them.
 */
#include "web/helpers/frame_budget.h"

#include <algorithm>
#include <cmath>

namespace nedor {

double frame_budget::judge_median() {
    std::sort(frames_ms_, frames_ms_ + judged_);
    const double median =
        judged_ % 2 == 1 ? frames_ms_[judged_ / 2] : (frames_ms_[judged_ / 2 - 1] + frames_ms_[judged_ / 2]) / 2;
    forget();
    return median;
}

bool frame_budget::frame(double ms, long store_pixels) {
    if (!std::isfinite(ms) || ms < 0 || store_pixels < 1) return false;
    frames_ms_[judged_++] = ms;
    judged_ms_ += ms;
    // Even past the time limit three frames are needed, so one outlier cannot set the median.
    if (judged_ < kJudgedFrames && (judged_ms_ < kJudgedMs || judged_ < 3)) return false;

    const double median = judge_median();
    const long was = ceiling_;
    if (median > kBudgetMs) {
        roomy_ = 0;
        // The pixels in proportion to the time, with a little to spare.
        const double share = std::clamp(0.9 * kBudgetMs / median, 0.25, 0.75);
        // A 50 ms median gives a share of 0.6; it applies to the store when that is below the
        // ceiling, so the cut takes effect.
        ceiling_ = std::max(kLowestPixels, static_cast<long>(std::min(store_pixels, ceiling_) * share));
    } else if (median < kRoomShare * kBudgetMs) {
        if (++roomy_ >= kRoomyJudgements) {
            roomy_ = 0;
            const long grown = static_cast<long>(std::min(store_pixels, ceiling_) * kGrowth);
            // Growth from a store far below the ceiling must not lower it.
            ceiling_ = std::max(ceiling_, std::min(kMaxBackingPixels, grown));
        }
    } else {
        roomy_ = 0;
    }
    return ceiling_ != was;
}

}  // namespace nedor
