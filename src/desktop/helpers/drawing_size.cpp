#include "desktop/helpers/drawing_size.h"

#include <algorithm>
#include <cmath>

namespace nedor {

namespace {

// The scene's shape in whole pixels: 3 x 4.
constexpr long kStepWidth = 3, kStepHeight = 4;

// The most steps of 3 x 4 whose pixels stay within `pixels` (no more than a window's).
long steps_within(long pixels) {
    long steps = static_cast<long>(std::sqrt(static_cast<double>(pixels) / (kStepWidth * kStepHeight)));
    while (steps > 0 && steps * steps * kStepWidth * kStepHeight > pixels) --steps;
    while ((steps + 1) * (steps + 1) * kStepWidth * kStepHeight <= pixels) ++steps;
    return steps;
}

}  // namespace

window_size drawing_size(window_size scene, long ceiling) {
    const long scene_steps = std::min(scene.width / kStepWidth, scene.height / kStepHeight);
    if (scene_steps <= 0) return {0, 0};
    // A ceiling as high as the scene's pixels (or none at all) draws the scene whole, at
    // its own size.
    const long pixels = std::min(ceiling, static_cast<long>(scene.width) * scene.height);
    const long steps =
        std::min(scene_steps, std::max(steps_within(kDesktopBudget.lowest_pixels), steps_within(pixels)));
    if (steps == scene_steps) return scene;
    return {static_cast<int>(steps * kStepWidth), static_cast<int>(steps * kStepHeight)};
}

}  // namespace nedor
