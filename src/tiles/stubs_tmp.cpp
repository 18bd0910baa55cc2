// Temporary: filled in by the board work.
#include "game/board.h"
#include "game/clearing.h"
#include "game/game_over.h"
#include "game/hud.h"
#include "game/levels.h"
#include "game/title.h"
#include "render/popup.h"
namespace nedor {
// Value-initialised, so each of the eleven entries has color's defaults, 0 in all three channels:
// black.
const std::array<color, 11> palette{};
const std::array<int, LEVEL_COUNT + 1> level_color_from{};
const std::array<int, LEVEL_COUNT + 1> level_color_to{};
// Sets no_moves on every call, whatever the board holds.
void judging_pass(game_state& gs) { gs.no_moves = true; }
void drop_spawner(game_state&, random_source&) {}
void collapse_step(game_state&) {}
void level_check(game_state&) {}
// Takes nothing from the random source, so its sequence does not advance here.
int choose_drop_colour(game_state&, random_source&) { return 1; }
void click_step(game_state&, frame_io&) {}
void tiles::move(game_state&) {}
void tiles::judge(game_state&) {}
void tiles::draw_shadow(draw_api&) const {}
void tiles::draw(draw_api&) const {}
void tiles::nedor(game_state&, draw_api&) {}
}
