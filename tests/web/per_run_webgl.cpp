/*
 * Draws a frame run by run: draw shapes the whole frame, uploads its indices and vertices once,
 * then has apply switch the GL state before each run's triangles. build_uniform_light must succeed
 * before a presenter is made, since the constructor copies its programme and location. The state
 * tracker lives across frames, so a frame's first run is compared with the last one drawn before
 * it.
 */
#include "per_run_webgl.h"

#include <GLES3/gl3.h>

#include <cstdint>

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
    // A location of -1 has to fail here, because glUniform1f ignores it silently and the falloff
    // would stay at 0.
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

void per_run_webgl::apply(const batch_state& s) {
    const state_changes c = state_.next(s);
    // Text and plain runs both have light_program false, so a texture change must also choose the
    // programme again.
    if (c.programme || (c.texture && !s.light_program))
        glUseProgram(s.light_program ? light_.program : s.glyph_texture ? res_.text_program : res_.plain_program);
    // glUniform1f writes to the programme in use, so this must follow glUseProgram.
    if (c.falloff) glUniform1f(light_.falloff_location, s.falloff);
    if (c.blend) set_webgl_blend(s.blend);
}

void per_run_webgl::draw(const draw_batches& frame) {
    shape_frame(frame, shaped_);
    if (shaped_.runs.empty()) return;
    stream_webgl_indices(res_.shape_index_buffer, shaped_.indices.data(), shaped_.indices.size() * sizeof(std::uint32_t),
                         index_bytes_);
    stream_webgl_buffer(res_.vertex_buffer, shaped_.vertices.data(), shaped_.vertices.size() * sizeof(batch_vertex),
                        vertex_bytes_);
    for (const batch_run& run : shaped_.runs) {
        apply(run.state);
        draw_webgl_triangles(run.first, run.count);
    }
}

}  // namespace nedor
