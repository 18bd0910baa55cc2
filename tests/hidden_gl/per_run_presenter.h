// per_run_presenter: draws a frame's batches one draw a run, with the plain light
// programme, whose falloff is a uniform set between runs that need another; programme,
// blending and the glyph texture change as in the game's presenter, and the vertices come
// from a vertex buffer of its own. It is what the game's presenter, which takes the
// falloff from each vertex and draws runs that share a programme, blending and texture
// in one draw, is held to: the OpenGL tests compare their pictures to the bit, and the
// benchmarks measure the two side by side.
#pragma once

#include <cstddef>

#include "draw/draw_batches.h"
#include "draw/state_changes.h"
#include "opengl/gl_setup.h"

namespace nedor {

class per_run_presenter {
public:
    explicit per_run_presenter(const gl_resources& resources) : res_(resources) {}

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);

    gl_resources res_;
    state_tracker state_;
    bool falloff_set_ = false;  // whether falloff_ is the uniform's value
    float falloff_ = 0;
    unsigned buffer_ = 0;
    std::size_t buffer_bytes_ = 0;
};

// The draws the game's presenter makes of a frame (this one makes one a run).
std::size_t merged_draws(const draw_batches& frame);

}  // namespace nedor
