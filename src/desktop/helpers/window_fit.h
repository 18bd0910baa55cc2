// The window on the screen it opens on, and the scene inside the window. The game's scene
// is 600 x 800. The window opens at that size times the desktop's content scale (where the
// desktop scales above 1), or, where the work area cannot hold that, at the largest size of
// the same 3 : 4 shape that fits; once the window manager has placed and framed it, a
// window whose client area reaches out of the work area is shrunk or moved into it. Whatever
// size the window is given in the end, the scene is drawn at the largest 3 : 4 size inside
// it, centred (the rest is bars of the background's colour), and a pointer position in the
// window maps back to the scene's pixels. Pure arithmetic, so the units tier checks it.
#pragma once

#include "base/window_size.h"

namespace nedor {

// A rectangle in pixels, origin at the top-left, y downward.
struct pixel_rect {
    int x;
    int y;
    int width;
    int height;

    bool operator==(const pixel_rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const pixel_rect& o) const { return !(*this == o); }
};

// The window manager's frame around the client area: its width on each side, in pixels.
struct frame_extents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The client size for a work area of `available` (decorations already taken off where
// known) on a desktop of content `scale` (1 = 96 dots an inch): 600 x 800 times the scale
// where the scale is above 1 (a multiple of 3 x 4, 1200 x 1600 at 2), 600 x 800 otherwise,
// when that fits; else the largest 3 : 4 size that does (a multiple of 3 x 4, at least 3 x 4).
window_size fit_window(window_size available, double scale = 1.0);

// Where the client area should be so that the player sees all of it: `client` itself when
// it lies inside `work_area`; otherwise the whole window, `frame` included, is moved into
// the work area (as little as it takes), and first shrunk to the largest 3 : 4 size that
// fits when the window with its frame is larger than the work area.
pixel_rect place_in_work_area(pixel_rect client, frame_extents frame, pixel_rect work_area);

// The scene's place in a window (or framebuffer) of the given size: the largest 3 : 4
// rectangle in steps of 3 x 4 pixels, centred; the whole window when it has that shape.
// An empty window gives an empty rectangle.
pixel_rect scene_in_window(window_size window);

// A pointer position in window pixels, for a window of `window` size, in the scene's
// pixels, truncated toward zero as the click step takes them. Positions outside the scene
// (over a bar or outside the window) map as well; the result says whether the position
// lies on the scene.
bool pointer_in_scene(double x, double y, window_size window, int& scene_x, int& scene_y);

}  // namespace nedor
