// gl_presenter: draws a frame's batches with OpenGL 2.0, one draw per run, switching
// programme, falloff, blending and the glyph texture only where a run needs another than
// the last run left (draw/state_changes.h, as the WebGL presenter does). Each quad is sent
// as the part of it that can change a pixel where that pays (draw/light_shapes.h): a large
// round light as a polygon around its circle, any other quad as the two triangles OpenGL
// makes of it; the frame's vertices and triangles are streamed into one vertex buffer and
// one index buffer (OpenGL 1.5), which the driver copies once a frame into storage it
// keeps. A frame in which no light is cut goes as quads, one glDrawArrays of quads a run
// from the vertex buffer, as the game drew before its lights had shapes: the same draws
// and the same pictures.
//
// A presenter made with `shapes` false draws every frame so: the benchmarks draw the two
// side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/draw_batches.h"
#include "draw/light_shapes.h"
#include "draw/state_changes.h"
#include "opengl/gl_setup.h"

namespace nedor {

class gl_presenter {
public:
    explicit gl_presenter(const gl_resources& resources, bool shapes = true) : res_(resources), shapes_(shapes) {}

    void draw(const draw_batches& frame);
    // A frame already shaped (a benchmark's, drawn in states of its own).
    void draw_shaped(const shaped_frame& frame);

private:
    void apply(const batch_state& s);
    void draw_quads(const draw_batches& frame);

    gl_resources res_;
    bool shapes_;
    state_tracker state_;
    shaped_frame shaped_;
    unsigned buffer_ = 0;
    std::size_t buffer_bytes_ = 0;  // the size of the vertex buffer's store
    unsigned index_buffer_ = 0;
    std::size_t index_bytes_ = 0;  // the size of the index buffer's store
};

}  // namespace nedor
