// Light quads and the level meter's shapes. With the soft-light programme in use the
// texture coordinates shape the light: a full texture square gives a round light
// inscribed in the quad, a coordinate held at 0.5 a bar, half a square half a round
// light. With no programme the same quads are plain colour gradients. None of these sets
// the programme, falloff, blending or texture; the meter shapes use the current colour.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include "draw/draw_api.h"
#include "values/color.h"

namespace nedor {

// One rectangle, `top` colour and alpha along its top edge, `bottom` along its bottom.
// Mode 0: the whole light; mode 1: t held at 0.5 (a vertical bar); mode 2: s held at 0.5
// (a horizontal bar). Leaves the bottom colour and alpha current.
void draw_gradient_quad(draw_api& gl, const color& top, const color& bottom, float x, float y, float width,
                        float height, float top_alpha, float bottom_alpha, int mode);

// The meter's outline glow at the right edge of the window: bulb, tube and rounded foot.
void draw_meter_frame(draw_api& gl);

// The meter's content: a capsule rising from the foot, `fill` of the way up (not clamped).
void draw_meter_fill(draw_api& gl, float fill);

}  // namespace nedor
