// The backing store of the browser's canvas: how many pixels the game draws for a canvas
// laid out at a CSS size on a screen of a device pixel ratio. As many as the screen shows
// (CSS size times the ratio, so the picture is sharp on dense screens), but never more
// than kMaxBackingPixels: the scene is soft lights and a glyph strip 53 pixels high, so at
// twice the scene's size in each direction every detail it has is already on the screen,
// while each pixel more is paid for on every frame (the fragments of a frame grow with
// the backing store, and a software renderer draws them all). Above the ceiling the store
// keeps the canvas's shape and the browser scales it up. Pure arithmetic, so the units
// tier checks it.
#pragma once

#include "base/window_size.h"

namespace nedor {

// Twice the scene's 600 x 800 in each direction.
constexpr long kMaxBackingPixels = 1200L * 1600L;

// The backing store for a canvas of css_width x css_height CSS pixels at pixel `ratio`:
// the CSS size times the ratio, rounded to whole pixels, or, where that holds more than
// `max_pixels`, the largest size of the canvas's shape that does not. At least 1 x 1 for
// any canvas with a size; {0, 0} where the size or the ratio is not a positive finite
// number (a canvas not laid out yet), which leaves the store as it is.
window_size backing_store_size(double css_width, double css_height, double ratio, long max_pixels = kMaxBackingPixels);

}  // namespace nedor
