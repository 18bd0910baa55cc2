// state_changes: what a presenter must change to draw a run of quads in its state, given
// the state the runs before it left. Both presenters of batched frames (OpenGL on the
// desktop, WebGL 2 in the browser) ask it before each draw and make only the changes it
// names, so the driver is told nothing it already holds:
//   - the programme, when the light programme goes on or off (and before the first run);
//   - the falloff, with the light programme on, when it is not the value last set (it
//     keeps its value while the programme is off, as a uniform does);
//   - the blending, when it is another mode;
//   - the glyph texture, with the light programme off, when it is bound or unbound; before
//     the first run it is made unbound if the light programme is on.
//
// Consecutive runs that need no change between them are one draw (next_draw). Where the
// light programme takes the falloff from each vertex (the WebGL one: vertex_falloffs gives
// it the values), runs that differ only in their falloff need none: the halos and bodies
// of a full board, a run each, are a few draws. Where it takes the falloff as a uniform
// (the desktop's soft-light shader), a new falloff ends a draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/draw_batches.h"
#include "draw/light_shapes.h"

namespace nedor {

struct state_changes {
    bool programme = false;
    bool falloff = false;
    bool blend = false;
    bool texture = false;
    bool texture_bound = false;  // what the texture is to be, when it changes
};

class state_tracker {
public:
    // The changes that draw a run in `s`; `s` is then the state held.
    state_changes next(const batch_state& s);

private:
    bool known_ = false;  // whether the fields below are what the driver holds
    bool light_ = false;
    float falloff_ = 0;
    bool falloff_set_ = false;
    blend_mode blend_ = blend_mode::off;
    bool texture_ = false;
};

// Where a presenter's light programme takes the falloff from.
enum class falloff_from {
    uniform,   // set between draws
    vertices,  // each vertex's own (vertex_falloffs)
};

// Whether quads in `a` and in `b` can share a draw: the same programme and blending; with
// the light programme off, the same texture (with it on, the texture counts for nothing:
// the light samples none); with it on and the falloff a uniform, the same falloff.
bool same_draw_state(const batch_state& a, const batch_state& b, falloff_from from = falloff_from::vertices);

// One draw of a frame: consecutive runs, their vertices one after the other.
struct batch_draw {
    batch_state state;        // its first run's; from vertices, the falloff is each vertex's own
    std::uint32_t first = 0;  // as its runs count: the index of its first vertex or index
    std::uint32_t count = 0;
};

// The draw that begins with run `i`: that run and every run after it in the same draw
// state whose vertices (or indices) follow on. Returns the index of the first run it
// leaves out.
std::size_t next_draw(const std::vector<batch_run>& runs, std::size_t i, batch_draw& out,
                      falloff_from from = falloff_from::vertices);

// Each vertex's falloff, in the order of the frame's vertices: its run's falloff with the
// light programme on, 0 with it off. `out` takes the frame's size and keeps its storage
// from frame to frame, so a frame no larger than one before allocates nothing.
void vertex_falloffs(const draw_batches& frame, std::vector<float>& out);
// The same for a frame as shapes: each vertex its run's falloff, a vertex being its run's
// through the run's triangles.
void vertex_falloffs(const shaped_frame& frame, std::vector<float>& out);

}  // namespace nedor
