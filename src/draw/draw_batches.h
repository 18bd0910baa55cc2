// draw_batches: a frame's drawing in the form the screen wants it. The calls the game
// makes (begin, colour, texture coordinate, vertex, end, programme, falloff, blending,
// glyph texture) become runs of quads that share one drawing state, each run one draw.
// Nothing that can change a pixel is dropped or reordered:
//   - a state change that sets what is already set is no change;
//   - consecutive quads in the same state share a run, in their order;
//   - a quad that lies wholly outside the window, that is transparent at every corner,
//     or that is too faint to move an 8-bit channel while blending is on colours no
//     pixel, and is left out.
// Two frames with equal batches draw the same picture.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/draw_api.h"

namespace nedor {

// While blending is on, a fragment whose alpha is below half a step of an 8-bit channel
// moves no channel of the pixel under it: src * a + dst * (1 - a) and dst + src * a
// both round back to dst. The faintest alpha that can show is a little below that, for
// the rounding of interpolation.
inline constexpr float kFaintestAlpha = 0.45f / 255.0f;

// One corner as the drawing state gets it.
struct batch_vertex {
    float x, y;        // window pixels
    float s, t;        // texture coordinate
    float r, g, b, a;  // colour
    bool operator==(const batch_vertex& o) const;
};

// The state one run is drawn in. The falloff counts only with the light programme on,
// the glyph texture only with it off (the light programme samples no texture).
struct batch_state {
    bool light_program = true;
    float falloff = 0;
    blend_mode blend = blend_mode::off;
    bool glyph_texture = false;
    bool operator==(const batch_state& o) const;
    bool operator!=(const batch_state& o) const { return !(*this == o); }
};

struct batch_run {
    batch_state state;
    std::uint32_t first = 0;  // index of its first vertex
    std::uint32_t count = 0;  // vertices, four a quad
    bool operator==(const batch_run& o) const { return state == o.state && first == o.first && count == o.count; }
};

struct draw_batches {
    std::vector<batch_vertex> vertices;
    std::vector<batch_run> runs;
    std::uint32_t quads_left_out = 0;  // quads that could colour no pixel

    // Room for frames of up to `quads` quads in `runs` runs without allocating.
    void reserve(std::size_t quads, std::size_t runs);
    void clear();
    bool same_picture_as(const draw_batches& o) const { return runs == o.runs && vertices == o.vertices; }
};

// A drawing backend that builds batches. Like OpenGL, it keeps its state (programme,
// falloff, blending, texture, colour, texture coordinate) from one frame to the next;
// it starts from the state the graphics set-up leaves: light programme on, blending off.
class batching_backend final : public draw_api {
public:
    // Starts a new frame's batches in `out` (emptied first).
    void begin_frame(draw_batches& out);

    void begin_quads() override { corners_ = 0; }
    void end_quads() override { corners_ = 0; }
    void color(float r, float g, float b, float a) override;
    void tex_coord(float s, float t) override;
    void vertex(float x, float y) override;
    void use_light_program(bool on) override { state_.light_program = on; }
    void set_falloff(float falloff) override { state_.falloff = falloff; }
    void set_blend(blend_mode mode) override { state_.blend = mode; }
    void bind_glyph_texture(bool bound) override { state_.glyph_texture = bound; }

private:
    void add_quad();

    draw_batches* out_ = nullptr;
    batch_state state_;
    batch_vertex pen_{0, 0, 0, 0, 1, 1, 1, 1};
    batch_vertex quad_[4];
    int corners_ = 0;
};

}  // namespace nedor
