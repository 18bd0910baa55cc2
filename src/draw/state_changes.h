// state_changes: what a presenter must change to draw a run of quads in its state, given
// the state the runs before it left. Both presenters of batched frames (OpenGL on the
// desktop, WebGL 2 in the browser) ask it before each run and make only the changes it
// names, so the driver is told nothing it already holds:
//   - the programme, when the light programme goes on or off (and before the first run);
//   - the falloff, with the light programme on, when it is not the value last set (it
//     keeps its value while the programme is off, as a uniform does);
//   - the blending, when it is another mode;
//   - the glyph texture, with the light programme off, when it is bound or unbound; before
//     the first run it is made unbound if the light programme is on.
#pragma once

#include "draw/draw_batches.h"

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

}  // namespace nedor
