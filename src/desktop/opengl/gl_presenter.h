// gl_presenter: draws a frame's batches with OpenGL 2.0 the way both presenters draw
// (draw/frame_draws.h): the frame's triangles streamed into one vertex buffer and one index
// buffer (OpenGL 1.5), which the driver copies once a frame into storage it keeps, then
// one glDrawElements a draw, switching programme, falloff, blending and the glyph texture
// only where a draw needs another than the last draw left (draw/state_changes.h). The
// soft-light shader takes its falloff as a uniform, so a new falloff ends a draw: one draw
// a run.
//
// `sides` is the light polygon's (draw/light_shapes.h), 0 for every quad whole: the
// benchmarks and the picture tests draw the two side by side.
#pragma once

#include "draw/draw_batches.h"
#include "draw/frame_draws.h"
#include "draw/state_changes.h"
#include "desktop/opengl/gl_setup.h"

namespace nedor {

// The desktop game's light polygon: llvmpipe draws the real game no faster with its
// lights cut (docs/performance.md), so every quad goes whole.
inline constexpr int kDesktopLightSides = 0;

class gl_presenter {
public:
    explicit gl_presenter(const gl_resources& resources, int sides = kDesktopLightSides)
        : res_(resources), sides_(sides) {}

    void draw(const draw_batches& frame);
    // A frame already planned, the falloff from a uniform (a benchmark's or a test's).
    void draw(const frame_draws& frame);

private:
    void apply(const batch_state& s);

    gl_resources res_;
    int sides_;
    state_tracker state_;
    frame_draws planned_;
    unsigned buffer_ = 0;
    std::size_t buffer_bytes_ = 0;  // the size of the vertex buffer's store
    unsigned index_buffer_ = 0;
    std::size_t index_bytes_ = 0;  // the size of the index buffer's store
};

}  // namespace nedor
