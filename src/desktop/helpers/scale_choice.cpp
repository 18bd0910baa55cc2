/*
 * Settles by timed trials which scaler serves the present pair of sizes. plan() starts the trials
 * afresh when either size changes and says how to scale the frame; took() must follow it, since it
 * alone counts frames and moves from the renderer's trial to the display's or to the decision.
 */
#include "desktop/helpers/scale_choice.h"

#include <algorithm>

namespace nedor {

namespace {

bool same(window_size a, window_size b) { return a.width == b.width && a.height == b.height; }

}  // namespace

scale_plan scale_choice::plan(window_size scene, window_size drawing) {
    if (!same(scene, scene_) || !same(drawing, drawing_)) {
        scene_ = scene;
        drawing_ = drawing;
        begin(phase::renderer_trial);
    }
    switch (phase_) {
        case phase::renderer_trial: return {scaler::renderer, frames_ > 0, false};
        case phase::display_trial: return {scaler::display, frames_ > 0, true};
        case phase::decided: break;
    }
    return {by_, false, false};
}

void scale_choice::took(double ms) {
    if (phase_ == phase::decided) return;
    // The first frame's time is dropped; the next three fill times_[0] to times_[2], and the
    // fourth call ends the trial.
    if (frames_ > 0) times_[frames_ - 1] = ms;
    if (++frames_ <= kTimedFrames) return;
    const double taken = median();
    if (phase_ == phase::renderer_trial) {
        renderer_ms_ = taken;
        if (!display_ || renderer_ms_ < kRendererShare * budget_ms_)
            decide(scaler::renderer);
        else
            begin(phase::display_trial);
    } else {
        // A tie stays with the renderer.
        decide(taken < renderer_ms_ ? scaler::display : scaler::renderer);
    }
}

double scale_choice::median() const {
    double sorted[kTimedFrames];
    // Sorts a copy: times of 5, 40 and 6 give 6, so one slow frame does not sway the choice.
    std::copy(times_, times_ + kTimedFrames, sorted);
    std::sort(sorted, sorted + kTimedFrames);
    return kTimedFrames % 2 == 1 ? sorted[kTimedFrames / 2]
                                 : (sorted[kTimedFrames / 2 - 1] + sorted[kTimedFrames / 2]) / 2;
}

}  // namespace nedor
