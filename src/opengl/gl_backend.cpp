// gl_backend: each drawing call is exactly one OpenGL call (two for a blend mode that
// switches blending on and sets its factors). Nothing is cached or reordered, so the
// recording backend's draw list is the list of OpenGL calls the game makes.
#include "opengl/gl_backend.h"

#include <GL/glew.h>

namespace nedor {

void gl_backend::begin_quads() { glBegin(GL_QUADS); }

void gl_backend::end_quads() { glEnd(); }

void gl_backend::color(float r, float g, float b, float a) { glColor4f(r, g, b, a); }

void gl_backend::tex_coord(float s, float t) { glTexCoord2f(s, t); }

void gl_backend::vertex(float x, float y) { glVertex2f(x, y); }

void gl_backend::use_light_program(bool on) { glUseProgram(on ? res_.light_program : 0); }

void gl_backend::set_falloff(float falloff) { glUniform1f(res_.falloff_location, falloff); }

void gl_backend::set_blend(blend_mode mode) { set_gl_blend(mode); }

void gl_backend::bind_glyph_texture(bool bound) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bound ? res_.glyph_texture : 0);
}

}  // namespace nedor
