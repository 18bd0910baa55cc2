#include "per_run_webgl.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace nedor {

namespace {

// The presenter's light shader with the falloff a uniform.
constexpr const char* kUniformLightFragment = R"(#version 300 es
precision highp float;
uniform float falloff;
in vec2 vTexCoord;
in vec4 vColour;
out vec4 fragColour;
void main (void){
 vec4 color = vColour;
 vec2 dir = vec2(2.0*(vTexCoord-0.5));
 float gradient = 1.0-length(dir);
 if(gradient<=0.0){ discard; }
 if(falloff>0.0) gradient = min(falloff,gradient)/falloff;
 gradient = gradient*gradient*gradient*(gradient*(gradient*6.0-15.0)+10.0);
 fragColour = vec4(color.r,color.g,color.b,color.a*gradient);
 if(fragColour.a == 0.0) discard;
}
)";

}  // namespace

bool build_uniform_light(uniform_light& out, std::string& error) {
    if (!build_webgl_program(kUniformLightFragment, "uniform light", out.program, error)) return false;
    out.falloff_location = glGetUniformLocation(out.program, "falloff");
    if (out.falloff_location < 0) {
        error = "the uniform light programme has no falloff";
        return false;
    }
    return true;
}

per_run_webgl::per_run_webgl(const webgl_resources& resources, const uniform_light& light)
    : res_(resources), light_(light) {
    glDisableVertexAttribArray(kFalloffAttribute);
}

per_run_webgl::~per_run_webgl() { glEnableVertexAttribArray(kFalloffAttribute); }

void per_run_webgl::make_room(std::size_t quads) {
    if (quads <= quads_room_) return;
    std::size_t room = quads_room_ == 0 ? 2048 : quads_room_;
    while (room < quads) room *= 2;
    std::vector<std::uint32_t> indices;
    indices.reserve(room * 6);
    for (std::uint32_t q = 0; q < room; ++q)
        for (const std::uint32_t corner : {0u, 1u, 3u, 1u, 2u, 3u}) indices.push_back(q * 4 + corner);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    quads_room_ = room;
}

void per_run_webgl::apply(const batch_state& s) {
    const state_changes c = state_.next(s);
    if (c.programme || (c.texture && !s.light_program))
        glUseProgram(s.light_program ? light_.program : s.glyph_texture ? res_.text_program : res_.plain_program);
    if (c.falloff) glUniform1f(light_.falloff_location, s.falloff);
    if (c.blend) {
        switch (s.blend) {
            case blend_mode::off: glDisable(GL_BLEND); break;
            case blend_mode::normal:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case blend_mode::additive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
        }
    }
}

void per_run_webgl::draw(const draw_batches& frame) {
    if (frame.runs.empty()) return;
    make_room(frame.vertices.size() / 4);
    glBindBuffer(GL_ARRAY_BUFFER, res_.vertex_buffer);
    const std::size_t bytes = frame.vertices.size() * sizeof(batch_vertex);
    if (bytes > vertex_bytes_) {
        vertex_bytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_bytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.vertices.data());
    for (const batch_run& run : frame.runs) {
        apply(run.state);
        const std::size_t first_index = run.first / 4 * 6;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count / 4 * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first_index * sizeof(std::uint32_t)));
    }
}

}  // namespace nedor
