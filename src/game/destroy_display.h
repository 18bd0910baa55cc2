// destroy_display: a floating score pop-up. It rises from the click, grows, drifts toward
// the middle and fades; it takes itself out of popup_list in its 90th move.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include "values/color.h"
#include "values/vec2d.h"

namespace nedor {

struct game_state;
struct draw_api;

struct destroy_display {
    int num = 0;    // the points shown
    vec2d pos;      // top-left corner of the text
    float vel = 0;  // no rule moves by it; kept, and hashed, as part of the pop-up
    float age = 0;  // alpha; the text scale is 2 - age

    // Makes a pop-up showing `num` near the click at p and appends it to popup_list.
    static destroy_display* Create(game_state& gs, int num, vec2d p);
    void move(game_state& gs, draw_api& gl);
    void draw(draw_api& gl, const color& tint, float dy) const;
};

}  // namespace nedor
