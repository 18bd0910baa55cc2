// The window's size on the screen it opens on, and the pointer in the game's pixels. The
// game's scene is 600 x 800; where the screen's work area cannot hold that, the window
// opens at the largest size of the same 3 : 4 shape that fits, the scene is drawn scaled
// to it, and the pointer's window position is scaled back to the scene. Pure arithmetic,
// so the rules tier can check it.
#pragma once

namespace nedor {

struct window_size {
    int width;
    int height;
};

// The client size for a work area of `available` (the whole work area, decorations
// already taken off if known): 600 x 800 when it fits, else the largest 3 : 4 size that
// does (a multiple of 3 x 4, at least 3 x 4).
window_size fit_window(window_size available);

// A pointer position in window pixels, for a window of `window` size, in the scene's
// pixels, truncated toward zero as the click step takes them.
void pointer_in_scene(double x, double y, window_size window, int& scene_x, int& scene_y);

}  // namespace nedor
