// display_scaling: a drawing smaller than its place in the window shown scaled by the
// display itself. The X server's RENDER extension takes the drawing, read back from the
// renderer (desktop/opengl/scaled_drawing.h), into a pixmap of its size and composites it
// onto the scene's place in the window, scaled with its bilinear filter (the edges clamped,
// as the renderer's linear filter clamps them), and fills the bars beside the scene with the
// background's colour; the renderer's flip is then not used for that frame. The server
// scales in its own process, on another processor than the game's drawing where the
// machine has two, and converts to the window's format whatever its depth (16, 15, 24 or
// 30 bits).
//
// The server must not fall behind: before a frame is sent, the game waits until the server
// has shown the frame before (a round trip a frame), so at most one frame is on its way and
// the wait counts in the frame's time. Readied at its first use, once: the display must
// offer RENDER and pixmaps of 24 bits in 32-bit pixels, and the window's visual a picture
// format of its own (a TrueColor or DirectColor one); else it is not offered, and the
// renderer scales (desktop/helpers/scale_choice.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/window_size.h"

struct GLFWwindow;

namespace nedor {

// It must be destroyed while its window and the display are still there.
class display_scaling {
public:
    display_scaling();
    display_scaling(const display_scaling&) = delete;
    display_scaling& operator=(const display_scaling&) = delete;
    ~display_scaling();

    // Whether the display can scale drawings into `window`; asked of it at the first call
    // (a few round trips), the answer kept.
    bool ready(GLFWwindow* window);

    // Shows `image`, a drawing of `drawing`'s size read back as scaled_drawing reads it
    // (rows from the bottom, each pixel 0xAARRGGBB, the alpha unused), scaled to the scene's
    // place in a window whose framebuffer is `framebuffer`, the bars beside it filled (an
    // image with fewer pixels than that shows nothing). Once ready() has said yes. Waits first until the display has shown the frame before; with
    // `wait`, until it has shown this one too, and returns the time from the one to the
    // other, in ms (else 0).
    double show(const std::vector<std::uint32_t>& image, window_size drawing, window_size framebuffer, bool wait);

    // The window's picture and the RENDER extension's error number for a picture that does
    // not exist: the server frees the picture with the window, so an error naming it means
    // that another program destroyed the window. 0 and -1 before ready() said yes.
    unsigned long window_picture() const;
    int missing_picture_error() const;

private:
    struct x_parts;
    std::unique_ptr<x_parts> x_;
};

}  // namespace nedor
