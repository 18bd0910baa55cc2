/*
 * Keeps drawing calls as plain values, in the order they were made, so that they can be sent to
 * another draw_api or examined without one. Each call becomes a kind and up to four floats; flags
 * and blend modes are stored as floats too and converted back on the way out. replay repeats the
 * calls one for one, while quads runs them through a small model of the drawing state and returns
 * finished quads.
 */
#include "render/recording_backend.h"

namespace nedor {

namespace {
draw_call make(call_kind kind, float a = 0, float b = 0, float c = 0, float d = 0) {
    draw_call call{kind};
    call.v[0] = a;
    call.v[1] = b;
    call.v[2] = c;
    call.v[3] = d;
    return call;
}
}  // namespace

// `gl` must not be a recorder that appends to `calls` itself, since growing the vector would
// invalidate the loop.
void replay(const std::vector<draw_call>& calls, draw_api& gl) {
    for (const draw_call& c : calls) {
        switch (c.kind) {
            case call_kind::begin_quads: gl.begin_quads(); break;
            case call_kind::end_quads: gl.end_quads(); break;
            case call_kind::color: gl.color(c.v[0], c.v[1], c.v[2], c.v[3]); break;
            case call_kind::tex_coord: gl.tex_coord(c.v[0], c.v[1]); break;
            case call_kind::vertex: gl.vertex(c.v[0], c.v[1]); break;
            case call_kind::program: gl.use_light_program(c.v[0] != 0); break;
            case call_kind::falloff: gl.set_falloff(c.v[0]); break;
            case call_kind::blend: gl.set_blend(static_cast<blend_mode>(static_cast<int>(c.v[0]))); break;
            case call_kind::glyph_texture: gl.bind_glyph_texture(c.v[0] != 0); break;
        }
    }
}

void recording_backend::begin_quads() { calls_.push_back(make(call_kind::begin_quads)); }
void recording_backend::end_quads() { calls_.push_back(make(call_kind::end_quads)); }
void recording_backend::color(float r, float g, float b, float a) { calls_.push_back(make(call_kind::color, r, g, b, a)); }
void recording_backend::tex_coord(float s, float t) { calls_.push_back(make(call_kind::tex_coord, s, t)); }
void recording_backend::vertex(float x, float y) { calls_.push_back(make(call_kind::vertex, x, y)); }
void recording_backend::use_light_program(bool on) { calls_.push_back(make(call_kind::program, on ? 1.0f : 0.0f)); }
void recording_backend::set_falloff(float falloff) { calls_.push_back(make(call_kind::falloff, falloff)); }
void recording_backend::set_blend(blend_mode mode) { calls_.push_back(make(call_kind::blend, static_cast<float>(mode))); }
void recording_backend::bind_glyph_texture(bool bound) { calls_.push_back(make(call_kind::glyph_texture, bound ? 1.0f : 0.0f)); }

// Colour, texture coordinate and the other settings persist from call to call, as in OpenGL, so a
// quad may depend on calls made long before it.
std::vector<recorded_quad> recording_backend::quads() const {
    std::vector<recorded_quad> out;
    recorded_quad current{};
    // OpenGL's own initial current colour, opaque white, for vertices recorded before any colour
    // call.
    float col[4] = {1, 1, 1, 1};
    float tex[2] = {0, 0};
    int corners = 0;
    // State before any call: what the OpenGL set-up leaves (light programme on, blend off).
    current.light_program = true;
    current.falloff = 0;
    current.blend = blend_mode::off;
    current.glyph_texture = false;
    for (const draw_call& c : calls_) {
        switch (c.kind) {
            // Drops the corners of an unfinished quad, so they cannot mix with the next one.
            case call_kind::begin_quads: corners = 0; break;
            case call_kind::end_quads: break;
            case call_kind::color:
                for (int i = 0; i < 4; ++i) col[i] = c.v[i];
                break;
            case call_kind::tex_coord:
                tex[0] = c.v[0];
                tex[1] = c.v[1];
                break;
            case call_kind::vertex:
                // The vertex takes the colour and texture coordinate current at this moment; later
                // changes affect only later corners.
                current.corner[corners] = {c.v[0], c.v[1], tex[0], tex[1], col[0], col[1], col[2], col[3]};
                // The fourth corner completes a quad, not end_quads: eight vertices in one
                // begin/end pair give two. Resetting the count also keeps the corner index within
                // 0 to 3.
                if (++corners == 4) {
                    out.push_back(current);
                    corners = 0;
                }
                break;
            case call_kind::program: current.light_program = c.v[0] != 0; break;
            case call_kind::falloff: current.falloff = c.v[0]; break;
            case call_kind::blend: current.blend = static_cast<blend_mode>(static_cast<int>(c.v[0])); break;
            case call_kind::glyph_texture: current.glyph_texture = c.v[0] != 0; break;
        }
    }
    return out;
}

}  // namespace nedor
