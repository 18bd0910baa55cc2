/*
 * Picks a window size that keeps the scene's shape, and undoes that scaling for the pointer.
 */
#include "base/window_fit.h"

#include <algorithm>

#include "values/constants.h"

namespace nedor {

window_size fit_window(window_size available) {
    if (available.width >= SCREEN_WIDTH && available.height >= SCREEN_HEIGHT) return {SCREEN_WIDTH, SCREEN_HEIGHT};
    // Steps of 3 x 4 pixels keep the shape exact.
    const int steps = std::max(1, std::min(available.width / 3, available.height / 4));
    // For 1000 x 700 available, min(333, 175) gives 175 steps: 525 x 700.
    return {3 * steps, 4 * steps};
}

void pointer_in_scene(double x, double y, window_size window, int& scene_x, int& scene_y) {
    // A window without area would divide by zero, so the position passes unscaled.
    if (window.width <= 0 || window.height <= 0) {
        scene_x = static_cast<int>(x);
        scene_y = static_cast<int>(y);
        return;
    }
    scene_x = static_cast<int>(x * SCREEN_WIDTH / window.width);
    scene_y = static_cast<int>(y * SCREEN_HEIGHT / window.height);
}

}  // namespace nedor
