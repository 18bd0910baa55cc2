// scaled_drawing: where the desktop draws its frame, at the size the frame budget allows
// (desktop/helpers/drawing_size.h). At the scene's full size the frame goes straight into
// the window's back buffer at the scene's place, any bars beside it cleared: the picture
// as ever. At a smaller size it is drawn into an image of that size, and the end of the
// frame scales the image, with linear filtering, to the scene's place. Two ways, by what
// the context offers:
//   - blit: a framebuffer object (OpenGL 3.0 or ARB_framebuffer_object, which Mesa offers
//     on every driver) holds the image, and glBlitFramebuffer scales it into the window;
//   - copy: OpenGL 2.0 alone. The image is drawn in the back buffer's lower left corner,
//     copied into a texture (glCopyTexSubImage2D; a texture of any size is core in 2.0)
//     and drawn over the scene's place as one textured quad, the state around it kept.
// The blit costs less (docs/performance.md); the copy is what a plain OpenGL 2.0 context
// guarantees, and serves where a framebuffer object is missing or incomplete. Where the
// renderer's scaling costs too much (desktop/helpers/scale_choice.h) the smaller drawing is
// read back instead, for the display to scale (desktop/window/display_scaling.h).
//
// The objects live as long as the context (as the presenter's buffers do).
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/helpers/window_fit.h"

namespace nedor {

enum class scale_way {
    blit,
    copy,
};

// The way the current context offers: blit where it has framebuffer objects, else copy.
scale_way offered_scale_way();

class scaled_drawing {
public:
    explicit scaled_drawing(scale_way way = offered_scale_way()) : way_(way) {}

    // Before the frame is drawn: the window's framebuffer size and the size to draw the
    // scene at (its place's own size, or smaller: drawing_size). The viewport is then
    // where the frame's drawing goes.
    void begin(window_size framebuffer, window_size drawing);

    // After it: a smaller drawing scaled to the scene's place, and the frame waited for.
    // When this returns the renderer has drawn the frame; the flip only shows it. The
    // drawing state the presenter keeps (programme, falloff, blending, texture) is as the
    // frame left it. Timed, the drawing is finished first and the scaling's own time
    // returned, in ms (else 0).
    double end(bool timed = false);

    // After it, instead of end(), for the display to scale: a smaller drawing read back
    // into `image`, its width x height pixels from the bottom row up, each 0xAARRGGBB, and
    // nothing drawn in the window; the drawing state is kept as end() keeps it. A frame at
    // full size is ended as end() ends it, `image` left alone. Timed, the drawing is
    // finished first and the read-back's own time returned, in ms (else 0).
    double end_read_back(std::vector<std::uint32_t>& image, bool timed = false);

    scale_way way() const { return way_; }

private:
    bool make_blit_target(window_size drawing);
    void make_copy_texture(window_size drawing);
    void scale_by_blit();
    void scale_by_copy();
    void start_timing(bool timed);
    double timed_ms(bool timed) const;

    scale_way way_;
    window_size framebuffer_{0, 0};
    pixel_rect scene_{0, 0, 0, 0};  // the scene's place in the window, y down
    window_size drawing_{0, 0};
    bool scaled_ = false;    // this frame is drawn smaller than its place
    double timed_from_ = 0;  // when the frame's drawing was finished, for a timed end
    unsigned framebuffer_object_ = 0, renderbuffer_ = 0;
    unsigned texture_ = 0;
    window_size target_{0, 0};  // the size the image's storage has now
};

}  // namespace nedor
