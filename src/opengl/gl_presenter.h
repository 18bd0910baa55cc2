// gl_presenter: draws a frame's batches with OpenGL 2.0, one glDrawArrays of quads per
// run, switching programme, falloff, blending and the glyph texture only where a run
// needs another than the last run left (draw/state_changes.h, as the WebGL presenter
// does). The frame's vertices are streamed into one vertex buffer object (OpenGL 1.5), so
// the driver copies them once a frame into storage it keeps, instead of gathering client
// arrays at every draw (which costs a software driver hundreds of heap calls a frame).
// Quads stay quads, so OpenGL splits them into triangles exactly as it splits the game's
// own quads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/draw_batches.h"
#include "draw/state_changes.h"
#include "opengl/gl_setup.h"

namespace nedor {

// Where the vertices come from: the vertex buffer (the game's way), or client-side arrays
// (the way before it, kept for the benchmark and the picture test that compare them).
enum class vertex_source { buffer_object, client_arrays };

class gl_presenter {
public:
    explicit gl_presenter(const gl_resources& resources, vertex_source source = vertex_source::buffer_object)
        : res_(resources), source_(source) {}

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);
    std::uintptr_t upload(const draw_batches& frame);

    gl_resources res_;
    vertex_source source_;
    state_tracker state_;
    unsigned buffer_ = 0;
    std::size_t buffer_bytes_ = 0;  // the size of the buffer's store
};

}  // namespace nedor
