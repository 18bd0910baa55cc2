#include "opengl/gl_presenter.h"

#include <GL/glew.h>

#include "opengl/gl_state.h"

namespace nedor {

void gl_presenter::apply(const batch_state& s) {
    if (!known_ || s.light_program != program_) {
        use_gl_light_program(res_, s.light_program);
        program_ = s.light_program;
    }
    if (s.light_program && (!falloff_set_ || s.falloff != falloff_)) {
        set_gl_falloff(res_, s.falloff);
        falloff_ = s.falloff;
        falloff_set_ = true;
    }
    if (!known_ || s.blend != blend_) {
        set_gl_blend(s.blend);
        blend_ = s.blend;
    }
    if (!s.light_program && (!known_ || s.glyph_texture != texture_)) {
        bind_gl_glyph_texture(res_, s.glyph_texture);
        texture_ = s.glyph_texture;
    } else if (!known_) {
        bind_gl_glyph_texture(res_, false);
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
