/*
 * Turns each named drawing state straight into OpenGL calls on the current context, remembering
 * nothing, so a caller that wants to skip repeated calls must track the state itself.
 */
#include "desktop/opengl/gl_state.h"

#include <GL/glew.h>

namespace nedor {

void use_gl_light_program(const gl_resources& res, bool on) { glUseProgram(on ? res.light_program : 0); }

// The value is stored in the programme, so it outlasts switching the programme off and on.
void set_gl_falloff(const gl_resources& res, float falloff) { glUniform1f(res.falloff_location, falloff); }

void set_gl_blend(blend_mode mode) {
    switch (mode) {
        // The blend factors stay as they were; the other modes therefore set theirs each time.
        case blend_mode::off: glDisable(GL_BLEND); break;
        case blend_mode::normal:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case blend_mode::additive:
            glEnable(GL_BLEND);
            // The destination keeps its full weight: 0.4 at alpha 0.5 over 0.5 gives 0.7.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
    }
}

void bind_gl_glyph_texture(const gl_resources& res, bool bound) {
    // Binding acts on the active unit, so unit 0 is selected first.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bound ? res.glyph_texture : 0);
}

}  // namespace nedor
