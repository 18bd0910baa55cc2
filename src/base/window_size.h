// window_size: a size in pixels, width by height: a window's client area, a framebuffer,
// a canvas's backing store. Both front ends speak of sizes in it; the desktop's window
// arithmetic is desktop/helpers/window_fit.h.
#pragma once

namespace nedor {

struct window_size {
    int width;
    int height;
};

}  // namespace nedor
