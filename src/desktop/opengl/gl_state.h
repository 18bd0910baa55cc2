// gl_state: the one place where the drawing state the game names (the light programme,
// its falloff, blending, the glyph texture) becomes OpenGL calls. The plain backend makes
// these calls as the game asks; the presenter makes them only where a run needs another
// state than the run before.
#pragma once

#include "draw/draw_api.h"
#include "desktop/opengl/gl_setup.h"

namespace nedor {

// The soft-light programme in use, or none (fixed-function drawing).
void use_gl_light_program(const gl_resources& res, bool on);

// The light programme's falloff uniform; the programme must be in use.
void set_gl_falloff(const gl_resources& res, float falloff);

// Blending as the game names it: off, normal (source alpha, one minus source alpha) or
// additive (source alpha, one).
void set_gl_blend(blend_mode mode);

// The glyph texture bound on texture unit 0, or no texture.
void bind_gl_glyph_texture(const gl_resources& res, bool bound);

}  // namespace nedor
