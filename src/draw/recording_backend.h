// recording_backend: a draw_api that draws nothing and keeps every call in order, for the
// tests. Each call is one draw_call. The recording is read back in one place, here:
// quads() gives the quads the calls made, each with the colour, texture coordinates and
// drawing state in force, and texts() the texts that draw_text laid out, read back from
// the glyphs' texture coordinates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/fnv_hash.h"
#include "draw/draw_api.h"

namespace nedor {

enum class call_kind { begin_quads, end_quads, color, tex_coord, vertex, program, falloff, blend, glyph_texture };

struct draw_call {
    call_kind kind;
    float v[4] = {0, 0, 0, 0};  // the call's arguments, in order
};

// One vertex of a quad with the colour and texture coordinate in force when it was made.
struct recorded_vertex {
    float x, y;
    float s, t;
    float r, g, b, a;
};

struct recorded_quad {
    recorded_vertex corner[4];
    bool light_program;  // drawn with the soft-light programme in use
    float falloff;       // the uniform's value at the time
    blend_mode blend;
    bool glyph_texture;  // the glyph texture was bound
};

// One draw_text call: from the glyph texture's bind to its unbind.
struct recorded_text {
    std::string text;  // glyphs read back from their texture coordinates; '?' for a blank quad
    float left = 0, right = 0, top = 0, bottom = 0;  // span of the placed quads
    float r = 0, g = 0, b = 0, a = 0;                // colour in force at the bind
    blend_mode blend = blend_mode::off;
    bool light_program = true;
    float scale() const { return (bottom - top) / 53.0f; }
    float middle() const { return (left + right) * 0.5f; }
};

// Adds a draw list to `h`: every call's kind and arguments, bit for bit, in order.
void hash_calls(fnv_hash& h, const std::vector<draw_call>& calls);

// Plays recorded calls into another backend, in order.
void replay(const std::vector<draw_call>& calls, draw_api& gl);

class recording_backend final : public draw_api {
public:
    void begin_quads() override;
    void end_quads() override;
    void color(float r, float g, float b, float a) override;
    void tex_coord(float s, float t) override;
    void vertex(float x, float y) override;
    void use_light_program(bool on) override;
    void set_falloff(float falloff) override;
    void set_blend(blend_mode mode) override;
    void bind_glyph_texture(bool bound) override;

    const std::vector<draw_call>& calls() const { return calls_; }
    // Every quad drawn so far, in order; a begin/end block of n*4 vertices gives n quads.
    std::vector<recorded_quad> quads() const;
    // Every text drawn so far, in order. A gap wider than the one-pixel spacing between
    // two glyphs reads as a space.
    std::vector<recorded_text> texts() const;
    // The texts drawn so far that read `text`.
    std::vector<recorded_text> texts_reading(std::string_view text) const;
    void clear() { calls_.clear(); }

private:
    std::vector<draw_call> calls_;
};

}  // namespace nedor
