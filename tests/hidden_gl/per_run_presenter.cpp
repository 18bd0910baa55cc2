/*
 * Uploads a frame's vertices in one go, then walks its runs in order, bringing the OpenGL state up
 * to date before each draw. The tracked state and falloff outlive a frame, so one presenter must
 * stay with one context.
 */
#include "per_run_presenter.h"

#include <GL/glew.h>

#include <cstddef>

#include "opengl/gl_state.h"

namespace nedor {

void per_run_presenter::apply(const batch_state& s) {
    const state_changes c = state_.next(s);
    if (c.programme) use_gl_light_program(res_, s.light_program);
    // The uniform keeps its value while the programme is off.
    if (s.light_program && (!falloff_set_ || s.falloff != falloff_)) {
        // Follows the programme switch because OpenGL 2.0 sets a uniform on the programme in use.
        set_gl_falloff(res_, s.falloff);
        falloff_ = s.falloff;
        falloff_set_ = true;
    }
    if (c.blend) set_gl_blend(s.blend);
    if (c.texture) bind_gl_glyph_texture(res_, c.texture_bound);
}

void per_run_presenter::draw(const draw_batches& frame) {
    if (frame.runs.empty()) return;
    // Made at the first frame that has runs, since generating a name needs a current context.
    if (buffer_ == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer_ = name;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = frame.vertices.size() * sizeof(batch_vertex);
    if (bytes > buffer_bytes_) {
        // Twice the need leaves room to grow: a 1000-byte frame allocates 2000, and later frames
        // up to 2000 reuse it.
        buffer_bytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_bytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.vertices.data());
    // While a buffer is bound, the pointer calls take byte offsets into it.
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(batch_vertex), at(offsetof(batch_vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(batch_vertex), at(offsetof(batch_vertex, s)));
    glColorPointer(4, GL_FLOAT, sizeof(batch_vertex), at(offsetof(batch_vertex, r)));
    for (const batch_run& run : frame.runs) {
        apply(run.state);
        glDrawArrays(GL_QUADS, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Left bound, it would turn later client-array addresses into offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

std::size_t merged_draws(const draw_batches& frame) {
    std::size_t draws = 0;
    batch_draw d;
    // next_draw gives the run where the following draw starts; its description in d goes unused.
    for (std::size_t run = 0; run < frame.runs.size(); ++draws) run = next_draw(frame.runs, run, d);
    return draws;
}

}  // namespace nedor
