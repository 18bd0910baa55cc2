// gl_backend: each drawing call is exactly one OpenGL call (two for a blend mode that
// switches blending on and sets its factors, two for the texture: the unit, then the
// bind). Nothing is cached or reordered, so the recording backend's draw list is the list
// of OpenGL calls this path makes.
#include "desktop/opengl/gl_backend.h"

#include <GL/glew.h>

#include "desktop/opengl/gl_state.h"

namespace nedor {

void gl_backend::begin_quads() { glBegin(GL_QUADS); }

void gl_backend::end_quads() { glEnd(); }

void gl_backend::color(float r, float g, float b, float a) { glColor4f(r, g, b, a); }

void gl_backend::tex_coord(float s, float t) { glTexCoord2f(s, t); }

void gl_backend::vertex(float x, float y) { glVertex2f(x, y); }

void gl_backend::use_light_program(bool on) { use_gl_light_program(res_, on); }

void gl_backend::set_falloff(float falloff) { set_gl_falloff(res_, falloff); }

void gl_backend::set_blend(blend_mode mode) { set_gl_blend(mode); }

void gl_backend::bind_glyph_texture(bool bound) { bind_gl_glyph_texture(res_, bound); }

}  // namespace nedor
