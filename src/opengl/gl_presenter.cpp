/*
 * Streams a frame's vertices into one reused buffer, then walks its runs in order, bringing OpenGL
 * to each run's state just before drawing that run's range of quads.
 */
#include "opengl/gl_presenter.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "opengl/gl_state.h"

namespace nedor {

void gl_presenter::apply(const batch_state& s) {
    const state_changes c = state_.next(s);
    // The programme switches before the falloff is set, because a uniform goes to the programme in
    // use.
    if (c.programme) use_gl_light_program(res_, s.light_program);
    if (c.falloff) set_gl_falloff(res_, s.falloff);
    if (c.blend) set_gl_blend(s.blend);
    if (c.texture) bind_gl_glyph_texture(res_, c.texture_bound);
}

// The frame's vertices into the vertex buffer, left bound.
void gl_presenter::upload(const draw_batches& frame) {
    if (buffer_ == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer_ = name;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = frame.vertices.size() * sizeof(batch_vertex);
    // A 1000-byte frame gets a 2000-byte store; a later 1800-byte frame fits, while 2100 bytes
    // makes it 4200.
    if (bytes > buffer_bytes_) {
        // Room for twice this frame: the store is made anew only when a frame outgrows it.
        buffer_bytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_bytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.vertices.data());
}

void gl_presenter::draw(const draw_batches& frame) {
    if (frame.runs.empty()) return;
    // Must come before the pointer calls: each takes its offset against the buffer bound at that
    // moment.
    upload(frame);
    // Offsets into the bound buffer, passed as pointers.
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
    // Left bound, the buffer would turn any later client-memory array pointer into an offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace nedor
