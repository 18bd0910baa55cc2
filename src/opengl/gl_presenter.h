// gl_presenter: draws a frame's batches with OpenGL 2.0, one glDrawArrays of quads per
// run, switching programme, falloff, blending and the glyph texture only where a run
// needs another than the last run left (draw/state_changes.h, as the WebGL presenter
// does). The frame's vertices are streamed into one vertex buffer object (OpenGL 1.5),
// which the driver copies once a frame into storage it keeps. Quads stay quads, so
// OpenGL splits them into triangles exactly as it splits the game's own quads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/draw_batches.h"
#include "draw/state_changes.h"
#include "opengl/gl_setup.h"

namespace nedor {

class gl_presenter {
public:
    explicit gl_presenter(const gl_resources& resources) : res_(resources) {}

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);
    void upload(const draw_batches& frame);

    gl_resources res_;
    state_tracker state_;
    unsigned buffer_ = 0;
    std::size_t buffer_bytes_ = 0;  // the size of the buffer's store
};

}  // namespace nedor
