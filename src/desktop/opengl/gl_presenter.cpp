#include "desktop/opengl/gl_presenter.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "desktop/opengl/gl_state.h"

namespace nedor {

namespace {

// `bytes` from `data` into the start of `buffer`, left bound to `target`; the buffer is
// made on first use, and its store of `store_bytes` is made anew, room for twice this
// frame, only when a frame outgrows it.
void stream(GLenum target, unsigned& buffer, const void* data, std::size_t bytes, std::size_t& store_bytes) {
    if (buffer == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        buffer = name;
    }
    glBindBuffer(target, buffer);
    if (bytes > store_bytes) {
        store_bytes = bytes * 2;
        glBufferData(target, static_cast<GLsizeiptr>(store_bytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Offsets into a bound buffer, passed as pointers.
const void* at(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

// The vertex arrays from the bound vertex buffer, or off.
void vertex_arrays(bool on) {
    if (!on) {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(batch_vertex), at(offsetof(batch_vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(batch_vertex), at(offsetof(batch_vertex, s)));
    glColorPointer(4, GL_FLOAT, sizeof(batch_vertex), at(offsetof(batch_vertex, r)));
}

}  // namespace

void gl_presenter::apply(const batch_state& s) {
    const state_changes c = state_.next(s);
    if (c.programme) use_gl_light_program(res_, s.light_program);
    if (c.falloff) set_gl_falloff(res_, s.falloff);
    if (c.blend) set_gl_blend(s.blend);
    if (c.texture) bind_gl_glyph_texture(res_, c.texture_bound);
}

void gl_presenter::draw(const draw_batches& frame) {
    plan_frame(frame, sides_, falloff_from::uniform, planned_);
    draw(planned_);
}

void gl_presenter::draw(const frame_draws& frame) {
    if (frame.draws.empty()) return;
    const shaped_frame& shapes = frame.shapes;
    stream(GL_ELEMENT_ARRAY_BUFFER, index_buffer_, shapes.indices.data(), shapes.indices.size() * sizeof(std::uint32_t),
           index_bytes_);
    stream(GL_ARRAY_BUFFER, buffer_, shapes.vertices.data(), shapes.vertices.size() * sizeof(batch_vertex),
           buffer_bytes_);
    vertex_arrays(true);
    for (const batch_draw& d : frame.draws) {
        apply(d.state);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                       at(d.first * sizeof(std::uint32_t)));
    }
    vertex_arrays(false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace nedor
