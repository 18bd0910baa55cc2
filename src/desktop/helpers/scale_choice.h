// scale_choice: who scales a drawing smaller than its place in the window to it, chosen by
// measurement. The renderer scales it (desktop/opengl/scaled_drawing.h) unless that costs a
// large share of the frame budget, as on a software renderer in a large window, where a
// pass over the window's pixels costs as much as a frame; there the display's own scaling
// is tried (desktop/window/display_scaling.h: the small drawing read back and scaled by the
// X server, in its process beside the game's), and kept where it costs less.
//
// Each way is timed over kTimedFrames frames, after one untimed (the renderer compiles code
// at a way's first use; the display makes the image it takes the drawing into); their
// median counts. The renderer's time is its scaling alone, the drawing finished before and
// the scaling after; the display's the read-back, and the display taking the drawing and
// showing it scaled, waited for. The choice holds while the scene's place and the drawing's
// size stay; when either changes the ways are timed again (the display's cost grows with
// the drawing it is sent, the renderer's hardly). Pure arithmetic, so the units tier checks
// it.
#pragma once

#include "base/window_size.h"
#include "desktop/helpers/drawing_size.h"

namespace nedor {

enum class scaler {
    renderer,  // the renderer scales the drawing into the window's back buffer, and it is flipped
    display,   // the display scales the drawing read back into the window itself
};

struct scale_plan {
    scaler by;
    bool timed;  // the frame's scaling is to be timed, and took() told its time
    bool trial;  // the display way on trial: each frame waited for, so that none is left to
                 // the next one's time
};

class scale_choice {
public:
    static constexpr int kTimedFrames = 3;
    // A renderer that scales within this share of the budget is kept untried against the
    // display: what scaling costs it leaves room for the drawing.
    static constexpr double kRendererShare = 0.5;

    explicit scale_choice(double budget_ms = kDesktopBudget.budget_ms) : budget_ms_(budget_ms) {}

    // The plan for a frame whose drawing (smaller than its place) is `drawing`, its place
    // in the window `scene`. Once a frame, each followed by took().
    scale_plan plan(window_size scene, window_size drawing);
    // What the planned frame's scaling took, in ms (anything for an untimed frame).
    void took(double ms);
    // The display cannot scale (no RENDER extension, no picture format for the window):
    // the renderer scales from now on.
    void no_display() {
        display_ = false;
        if (phase_ == phase::display_trial) decide(scaler::renderer);
    }

    // The way chosen for the present scene and drawing, once both have been timed (or the
    // renderer's time alone decided); false while a trial runs.
    bool decided(scaler& by) const {
        by = by_;
        return phase_ == phase::decided;
    }

private:
    enum class phase { renderer_trial, display_trial, decided };
    void begin(phase p) {
        phase_ = p;
        frames_ = 0;
    }
    void decide(scaler by) {
        by_ = by;
        phase_ = phase::decided;
    }
    double median() const;

    double budget_ms_;
    bool display_ = true;
    window_size scene_{0, 0}, drawing_{0, 0};
    phase phase_ = phase::renderer_trial;
    int frames_ = 0;  // frames of the present trial, the untimed one first
    double times_[kTimedFrames] = {};
    double renderer_ms_ = 0;
    scaler by_ = scaler::renderer;
};

}  // namespace nedor
