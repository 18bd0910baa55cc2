// The HUD: the level meter with its eased fill and level-up flash, the side lights and
// warm glow, and the score and level text.
#pragma once

#include "draw/draw_api.h"
#include "game/game_state.h"

namespace nedor {

// Step 12 is the meter's rules around its drawing: the fill eases toward the progress
// (or shrinks while no group is left, or is reset), the meter is drawn, then the flash
// fades, giving the fill a second easing step, and its end restarts the spawner.
void ease_meter_fill(game_state& gs);
void draw_level_meter(const game_state& gs, draw_api& gl);  // normal blending, light programme on
void fade_level_flash(game_state& gs);

void draw_side_lights(draw_api& gl);  // leaves no programme current
void draw_score_text(const game_state& gs, draw_api& gl);

}  // namespace nedor
