// gl_presenter: draws a frame's batches with OpenGL 2.0, one glDrawArrays of quads per
// run from client-side vertex arrays, switching programme, falloff, blending and the
// glyph texture only where a run needs another than the last run left. Quads stay quads,
// so OpenGL splits them into triangles exactly as it splits the game's own quads.
#pragma once

#include "draw/draw_batches.h"
#include "opengl/gl_setup.h"

namespace nedor {

class gl_presenter {
public:
    explicit gl_presenter(const gl_resources& resources) : res_(resources) {}

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);

    gl_resources res_;
    bool known_ = false;  // whether the fields below are what OpenGL holds
    bool program_ = false;
    float falloff_ = 0;
    bool falloff_set_ = false;
    blend_mode blend_ = blend_mode::off;
    bool texture_ = false;
};

}  // namespace nedor
