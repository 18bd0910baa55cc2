/*
 * Turns a canvas's CSS size and pixel ratio into whole pixels, keeping the rounded size if it fits
 * the ceiling and otherwise shrinking both sides by one square-root factor.
 */
#include "web/helpers/backing_store.h"

#include <algorithm>
#include <cmath>

namespace nedor {

namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

window_size backing_store_size(double css_width, double css_height, double ratio, long max_pixels) {
    if (!positive(css_width) || !positive(css_height) || !positive(ratio) || max_pixels < 1) return {0, 0};
    double width = css_width * ratio;
    double height = css_height * ratio;
    // Two finite factors can still multiply to infinity, which must not reach the int casts.
    if (!std::isfinite(width) || !std::isfinite(height)) return {0, 0};
    const double wanted = std::round(width) * std::round(height);
    if (wanted <= static_cast<double>(max_pixels)) {
        return {std::max(1, static_cast<int>(std::round(width))), std::max(1, static_cast<int>(std::round(height)))};
    }
    // The largest size of the same shape under the ceiling: scaled down, then rounded
    // down, so the product stays under it.
    const double scale = std::sqrt(static_cast<double>(max_pixels) / (width * height));
    width = std::max(1.0, std::floor(width * scale));
    height = std::max(1.0, std::floor(height * scale));
    // Raising a side to 1 can break the ceiling: 1000 x 1 under 100 gives 316 x 1, then the longer
    // side steps down to 100.
    while (width * height > static_cast<double>(max_pixels)) {
        if (width >= height)
            width -= 1;
        else
            height -= 1;
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace nedor
