// The page's frame budget (base/frame_budget.h): the ceiling on the canvas's backing store.
// The step pacer catches up on slow frames (two steps in a frame of 1/30 s keep 60 steps a
// second), so frames are over budget only when they come slower than 1/30 s: the ceiling
// then comes down toward the canvas's CSS size, and below it if it must, never below half
// the scene's size in each direction; with room to spare it goes back up as far as
// kMaxBackingPixels. Frames are timed from one animation frame to the next.
#pragma once

#include "base/frame_budget.h"
#include "web/helpers/backing_store.h"

namespace nedor {

inline constexpr budget_rules kPageBudget{
    1000.0 / 30,        // frames slower than this are over budget
    0.6,                // frames this far under it have room to grow
    300L * 400L,        // half the scene's size in each direction
    kMaxBackingPixels,  // twice the scene's size in each direction
};

}  // namespace nedor
