#include "opengl/gl_presenter.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "opengl/gl_state.h"

namespace nedor {

void gl_presenter::apply(const batch_state& s) {
    const state_changes c = state_.next(s);
    if (c.programme) use_gl_batch_light_program(res_, s.light_program);
    if (c.blend) set_gl_blend(s.blend);
    if (c.texture) bind_gl_glyph_texture(res_, c.texture_bound);
}

// The frame's vertices and falloffs where OpenGL reads them; returns the base addresses
// the attribute pointers are given: the client arrays', or offsets into the bound buffer
// (the vertices first, their falloffs after them), which are passed as pointers and so
// reckoned as integers.
gl_presenter::addresses gl_presenter::upload(const draw_batches& frame) {
    if (source_ == vertex_source::client_arrays)
        return {reinterpret_cast<std::uintptr_t>(frame.vertices.data()),
                reinterpret_cast<std::uintptr_t>(falloffs_.data())};
    if (buffer_ == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer_ = name;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t vertex_bytes = frame.vertices.size() * sizeof(batch_vertex);
    const std::size_t falloff_bytes = falloffs_.size() * sizeof(float);
    const std::size_t bytes = vertex_bytes + falloff_bytes;
    if (bytes > buffer_bytes_) {
        // Room for twice this frame: the store is made anew only when a frame outgrows it.
        buffer_bytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_bytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertex_bytes), frame.vertices.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertex_bytes), static_cast<GLsizeiptr>(falloff_bytes),
                    falloffs_.data());
    return {0, vertex_bytes};
}

void gl_presenter::draw(const draw_batches& frame) {
    if (frame.runs.empty()) return;
    vertex_falloffs(frame, falloffs_);
    const addresses base = upload(frame);
    auto at = [](std::uintptr_t address) { return reinterpret_cast<const void*>(address); };
    const GLuint falloff = static_cast<GLuint>(res_.falloff_attribute);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableVertexAttribArray(falloff);
    glVertexPointer(2, GL_FLOAT, sizeof(batch_vertex), at(base.vertices + offsetof(batch_vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(batch_vertex), at(base.vertices + offsetof(batch_vertex, s)));
    glColorPointer(4, GL_FLOAT, sizeof(batch_vertex), at(base.vertices + offsetof(batch_vertex, r)));
    glVertexAttribPointer(falloff, 1, GL_FLOAT, GL_FALSE, sizeof(float), at(base.falloffs));
    batch_draw d;
    for (std::size_t run = 0; run < frame.runs.size();) {
        run = next_draw(frame.runs, run, d);
        apply(d.state);
        glDrawArrays(GL_QUADS, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
    }
    glDisableVertexAttribArray(falloff);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (source_ == vertex_source::buffer_object) glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace nedor
