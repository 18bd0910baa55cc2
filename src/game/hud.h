// The HUD: the level meter with its eased fill and level-up flash, the side lights and
// warm glow, and the score and level text.
#pragma once

#include "game/game_state.h"
#include "render/draw_api.h"

namespace nedor {

void draw_level_meter(game_state& gs, draw_api& gl);  // normal blending, light programme on
void draw_side_lights(draw_api& gl);                  // leaves no programme current
void draw_score_text(const game_state& gs, draw_api& gl);

}  // namespace nedor
