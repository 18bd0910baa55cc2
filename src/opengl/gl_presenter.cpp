#include "opengl/gl_presenter.h"

#include <GL/glew.h>

namespace nedor {

void gl_presenter::apply(const batch_state& s) {
    if (!known_ || s.light_program != program_) {
        glUseProgram(s.light_program ? res_.light_program : 0);
        program_ = s.light_program;
    }
    if (s.light_program && (!falloff_set_ || s.falloff != falloff_)) {
        glUniform1f(res_.falloff_location, s.falloff);
        falloff_ = s.falloff;
        falloff_set_ = true;
    }
    if (!known_ || s.blend != blend_) {
        set_gl_blend(s.blend);
        blend_ = s.blend;
    }
    if (!s.light_program && (!known_ || s.glyph_texture != texture_)) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.glyph_texture ? res_.glyph_texture : 0);
        texture_ = s.glyph_texture;
    } else if (!known_) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        texture_ = false;
    }
    known_ = true;
}

void gl_presenter::draw(const draw_batches& frame) {
    if (frame.runs.empty()) return;
    const batch_vertex* v = frame.vertices.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(batch_vertex), &v->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(batch_vertex), &v->s);
    glColorPointer(4, GL_FLOAT, sizeof(batch_vertex), &v->r);
    for (const batch_run& run : frame.runs) {
        apply(run.state);
        glDrawArrays(GL_QUADS, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace nedor
