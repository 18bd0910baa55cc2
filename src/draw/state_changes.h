// state_changes: how a presenter draws a frame's runs, shared by both presenters of
// batched frames (OpenGL on the desktop, WebGL 2 in the browser).
//
// The light programme takes its falloff from each vertex (vertex_falloffs), so runs that
// differ only in their falloff need nothing changed between them: one draw takes in every
// run after it in the same programme, blending and texture (next_draw). A full board's
// halos and bodies, one run each a tile, are then a few draws.
//
// Before each draw the presenter asks the tracker what it must change, given the state
// the draws before it left, and makes only the changes it names, so the driver is told
// nothing it already holds:
//   - the programme, when the light programme goes on or off (and before the first draw);
//   - the blending, when it is another mode;
//   - the glyph texture, with the light programme off, when it is bound or unbound; before
//     the first draw it is made unbound if the light programme is on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/draw_batches.h"

namespace nedor {

struct state_changes {
    bool programme = false;
    bool blend = false;
    bool texture = false;
    bool texture_bound = false;  // what the texture is to be, when it changes
};

class state_tracker {
public:
    // The changes that draw in `s`; `s` is then the state held. Its falloff is no part
    // of it.
    state_changes next(const batch_state& s);

private:
    bool known_ = false;  // whether the fields below are what the driver holds
    bool light_ = false;
    blend_mode blend_ = blend_mode::off;
    bool texture_ = false;
};

// Whether quads in `a` and in `b` can be drawn by one draw: the same programme and
// blending and, with the light programme off, the same texture. The falloff does not
// count (it comes with the vertices), nor the texture with the light programme on (it
// samples none).
bool same_draw_state(const batch_state& a, const batch_state& b);

// One draw of a frame: consecutive runs, their vertices one after the other.
struct batch_draw {
    batch_state state;        // its first run's; the falloff is each vertex's own
    std::uint32_t first = 0;  // index of its first vertex
    std::uint32_t count = 0;  // vertices, four a quad
};

// The draw that begins with run `i`: that run and every run after it in the same draw
// state whose vertices follow on. Returns the index of the first run it leaves out.
std::size_t next_draw(const std::vector<batch_run>& runs, std::size_t i, batch_draw& out);

// Each vertex's falloff, in the order of the frame's vertices: its run's falloff with the
// light programme on, 0 with it off. `out` takes the frame's size and keeps its storage
// from frame to frame, so a frame no larger than one before allocates nothing.
void vertex_falloffs(const draw_batches& frame, std::vector<float>& out);

}  // namespace nedor
