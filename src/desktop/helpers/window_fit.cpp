#include "desktop/helpers/window_fit.h"

#include <algorithm>
#include <cmath>

#include "values/constants.h"

namespace nedor {

namespace {

// The scene's shape in whole steps: 600 x 800 is 200 steps of 3 x 4.
constexpr int STEP_WIDTH = 3;
constexpr int STEP_HEIGHT = 4;
constexpr int SCENE_STEPS = SCREEN_WIDTH / STEP_WIDTH;
static_assert(SCENE_STEPS * STEP_HEIGHT == SCREEN_HEIGHT, "the scene is 3 : 4");

// The most steps of 3 x 4 that fit a size (none for an empty one).
int steps_inside(window_size size) { return std::max(0, std::min(size.width / STEP_WIDTH, size.height / STEP_HEIGHT)); }

// `value` moved as little as possible into [low, high]; low when the range is empty.
int clamp_low_first(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

window_size fit_window(window_size available, double scale) {
    // A scale below 1 (or not a number) does not shrink the window: std::max keeps 1.
    const double wanted = SCENE_STEPS * std::max(1.0, scale);
    const int room = std::max(1, steps_inside(available));
    const int steps = wanted < room ? std::max(1, static_cast<int>(std::lround(wanted))) : room;
    return {STEP_WIDTH * steps, STEP_HEIGHT * steps};
}

pixel_rect place_in_work_area(pixel_rect client, frame_extents frame, pixel_rect work_area) {
    const bool inside = client.x >= work_area.x && client.y >= work_area.y &&
                        client.x + client.width <= work_area.x + work_area.width &&
                        client.y + client.height <= work_area.y + work_area.height;
    if (inside) return client;
    const int left = std::max(0, frame.left), top = std::max(0, frame.top);
    const int right = std::max(0, frame.right), bottom = std::max(0, frame.bottom);
    pixel_rect placed = client;
    if (client.width + left + right > work_area.width || client.height + top + bottom > work_area.height) {
        const window_size fitted = fit_window({work_area.width - left - right, work_area.height - top - bottom});
        placed.width = fitted.width;
        placed.height = fitted.height;
    }
    // The frame's outer corner, kept where it is as far as the work area allows; a window
    // that cannot fit even at the smallest size keeps its top-left corner on the work area.
    const int outer_width = placed.width + left + right, outer_height = placed.height + top + bottom;
    const int frame_x = clamp_low_first(client.x - left, work_area.x, work_area.x + work_area.width - outer_width);
    const int frame_y = clamp_low_first(client.y - top, work_area.y, work_area.y + work_area.height - outer_height);
    placed.x = frame_x + left;
    placed.y = frame_y + top;
    return placed;
}

pixel_rect scene_in_window(window_size window) {
    const int steps = steps_inside(window);
    const int width = STEP_WIDTH * steps, height = STEP_HEIGHT * steps;
    if (steps == 0) return {0, 0, 0, 0};
    return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

bool pointer_in_scene(double x, double y, window_size window, int& scene_x, int& scene_y) {
    const pixel_rect scene = scene_in_window(window);
    if (scene.width == 0) {  // no window size known yet: window pixels are the scene's
        scene_x = static_cast<int>(x);
        scene_y = static_cast<int>(y);
        return x >= 0 && y >= 0 && x < SCREEN_WIDTH && y < SCREEN_HEIGHT;
    }
    const double in_x = x - scene.x, in_y = y - scene.y;
    scene_x = static_cast<int>(in_x * SCREEN_WIDTH / scene.width);
    scene_y = static_cast<int>(in_y * SCREEN_HEIGHT / scene.height);
    return in_x >= 0 && in_y >= 0 && in_x < scene.width && in_y < scene.height;
}

}  // namespace nedor
