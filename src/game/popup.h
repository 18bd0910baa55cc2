// The frame's pop-up step over popup_list (see destroy_display.h for one pop-up).
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include "draw/draw_api.h"
#include "game/destroy_display.h"
#include "game/game_state.h"

namespace nedor {

// The frame's pop-up step: move and black shadow (normal blending), then additive white.
// Expects no programme current (the side lights leave none); leaves additive blending.
void popup_pass(game_state& gs, draw_api& gl);

}  // namespace nedor
