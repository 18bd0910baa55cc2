// Temporary: filled in by the play work (HUD, pop-ups, game over, title).
#include "game/game_over.h"
#include "game/hud.h"
#include "game/title.h"
#include "render/popup.h"
namespace nedor {
void draw_level_meter(game_state&, draw_api&) {}
void draw_side_lights(draw_api& gl) { gl.use_light_program(false); }
void draw_score_text(const game_state&, draw_api&) {}
void game_over_step(game_state&, frame_io&) {}
void enter_score(game_state&) {}
void draw_high_scores(const game_state&, draw_api&) {}
void title_step(game_state&, frame_io&) {}
void popup_pass(game_state&, draw_api&) {}
}
