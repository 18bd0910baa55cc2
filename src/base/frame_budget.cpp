#include "base/frame_budget.h"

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

bool frame_budget::frame(double ms, long drawn_pixels, long most_pixels) {
    if (!std::isfinite(ms) || ms < 0 || drawn_pixels < 1) return false;
    frames_ms_[judged_++] = ms;
    judged_ms_ += ms;
    if (judged_ < kJudgedFrames && (judged_ms_ < kJudgedMs || judged_ < 3)) return false;

    const double median = judge_median();
    const long was = ceiling_;
    const long drawn = std::min(drawn_pixels, ceiling_);
    if (median > rules_.budget_ms) {
        roomy_ = 0;
        // The pixels in proportion to the time, with a little to spare.
        const double share = std::clamp(0.9 * rules_.budget_ms / median, 0.25, 0.75);
        ceiling_ = std::max(rules_.lowest_pixels, static_cast<long>(static_cast<double>(drawn) * share));
        return ceiling_ != was;
    }
    // The step up: by half, or to the most there are where that is less. The frames have
    // room for it when, grown with the pixels, they would still come to no more than the
    // room share of the budget times the step (0.6 of it before a step of half: 0.9 after).
    const long most = std::min(rules_.highest_pixels, most_pixels);
    const long grown = std::min(most, static_cast<long>(static_cast<double>(drawn) * kGrowth));
    const double after = grown > drawn ? median * static_cast<double>(grown) / static_cast<double>(drawn) : median;
    if (after >= rules_.room_share * kGrowth * rules_.budget_ms) {
        roomy_ = 0;
    } else if (++roomy_ >= kRoomyJudgements) {
        roomy_ = 0;
        ceiling_ = std::max(ceiling_, grown);
    }
    return ceiling_ != was;
}

}  // namespace nedor
