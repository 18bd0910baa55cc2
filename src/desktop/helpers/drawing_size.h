// drawing_size: how many pixels the desktop draws the scene in. The desktop takes one step
// a frame, so a frame slower than a step's 1/60 s slows the game itself; where the
// renderer is slow (a software renderer, a large window) the frame budget
// (base/frame_budget.h) sets a ceiling on the pixels, and the scene is drawn at the
// largest size of its own 3 : 4 shape under it and shown scaled to its place in the window
// (desktop/opengl/scaled_drawing.h). While frames fit there is no ceiling but the
// window's: the scene is drawn at its place's full size, as ever.
//
// A frame is timed from the start of its pass in the loop to the renderer's end of its
// drawing; the flip after it is left out, since where the display paces the flip it
// waits there for the retrace, which is no cost of the frame. The budget leaves the flip
// and the rest of the pass their share of the step's time. The drawing never comes below
// half the scene's size in each direction: where even that is over budget the game slows
// as it would at full size, only less. Pure arithmetic, so the units tier checks it.
#pragma once

#include <limits>

#include "base/frame_budget.h"
#include "base/window_size.h"
#include "desktop/helpers/frame_pacer.h"

namespace nedor {

inline constexpr budget_rules kDesktopBudget{
    0.85 * frame_pacer::kPeriod * 1000,  // a step's time, less the flip's share
    0.6,                                 // frames this far under it have room to grow
    300L * 400L,                         // half the scene's size in each direction
    std::numeric_limits<long>::max(),    // no ceiling but the window's own
};

// The size to draw a scene at whose place in the window is `scene` (3 : 4, in steps of
// 3 x 4 pixels, as scene_in_window gives it): the largest such size of at most `ceiling`
// pixels, but never below kDesktopBudget's lowest and never above the scene itself. An
// empty scene draws nothing: {0, 0}.
window_size drawing_size(window_size scene, long ceiling);

}  // namespace nedor
