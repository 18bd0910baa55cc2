// The frame in its fixed order. Blending and programme switches are made here exactly
// where the order says; each step that belongs to a rule lives in the file named after it.
#include "game/frame.h"

#include "draw/light_quads.h"
#include "game/board.h"
#include "game/clearing.h"
#include "game/game_over.h"
#include "game/hud.h"
#include "game/levels.h"
#include "game/popup.h"
#include "game/title.h"

namespace nedor {

namespace {

void draw_background(draw_api& gl) {
    gl.set_blend(blend_mode::off);
    gl.use_light_program(false);
    draw_gradient_quad(gl, SKY_TOP, SKY_BOTTOM, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 1, 0);
}

void empty_grid(game_state& gs) {
    for (auto& column : gs.grid)
        for (tiles*& cell : column) cell = nullptr;
}

void draw_and_move_tiles(game_state& gs, draw_api& gl) {
    gl.set_falloff(0.7f);
    gs.tile_list.walk([&](tiles& t) { t.draw_shadow(gl); });
    gs.tile_list.walk([&](tiles& t) {
        t.draw(gl);
        t.move(gs);
    });
}

}  // namespace

void start_game_state(game_state& gs, std::uint32_t clock_ms) { gs.last_drop_time = clock_ms; }

frame_outcome run_frame(game_state& gs, const frame_input& in, draw_api& gl) {
    take_input(gs, in);
    backdrop_steps(gl);               // 1, 2
    board_steps(gs, gl);              // 3 to 7
    rule_steps(gs, gl);               // 8 to 11
    late_steps(gs, in.clock_ms, gl);  // 12 to 18
    // 19, showing the frame, is the front end's, once the frame is drawn.
    frame_outcome outcome;
    outcome.exit = exit_requested(gs);  // 20: the program ends after it shows this frame
    return outcome;
}

void take_input(game_state& gs, const frame_input& in) { gs.untaken.add(in); }

void backdrop_steps(draw_api& gl) {
    draw_background(gl);               // 1
    gl.set_blend(blend_mode::normal);  // 2
    gl.use_light_program(true);
}

void board_steps(game_state& gs, draw_api& gl) {
    empty_grid(gs);               // 3
    draw_and_move_tiles(gs, gl);  // 4 to 6
    judging_pass(gs);             // 7
}

void rule_steps(game_state& gs, draw_api& gl) {
    level_check(gs);                        // 8
    if (gs.spawn_active) drop_spawner(gs);  // 9
    collapse_step(gs);                      // 10
    click_step(gs, gl);                     // 11
}

void late_steps(game_state& gs, std::uint32_t clock_ms, draw_api& gl) {
    level_meter_step(gs, gl);                      // 12
    vanishing_step(gs, gl);                        // 13
    draw_side_lights(gl);                          // 14
    popup_pass(gs, gl);                            // 15
    draw_score_text(gs, gl);                       // 16
    if (game_is_over(gs)) game_over_step(gs, gl);  // 17
    draw_title_screen(gs, gl);                     // 18
    title_step(gs, clock_ms);
}

void level_meter_step(game_state& gs, draw_api& gl) {
    ease_meter_fill(gs);
    draw_level_meter(gs, gl);
    fade_level_flash(gs);
}

void vanishing_step(game_state& gs, draw_api& gl) {
    gl.set_blend(blend_mode::additive);
    gs.vanish_list.walk([&](tiles& t) {
        t.vel.y = t.vel.y - t.nedor_speed;
        t.nedor(gs, gl);
    });
}

// A level-up flash that is still fading owes the board a refill (its end restarts the
// spawner), so the game waits for it rather than sending the tiles away, showing "game
// over" and entering a score that play would then go on from.
bool game_is_over(const game_state& gs) {
    return gs.no_moves && !gs.spawn_active && gs.level_flash == 0 && !gs.title_mode;
}

bool exit_requested(game_state& gs) {
    if (gs.untaken.take_close_requests() != 0) return true;
    return gs.untaken.take_escape_presses() != 0;
}

}  // namespace nedor
