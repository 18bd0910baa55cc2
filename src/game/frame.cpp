// The frame in its fixed order. Blending and programme switches are made here exactly
// where the order says; each step that belongs to a rule lives in the file named after it.
#include "game/frame.h"

#include "game/board.h"
#include "game/clearing.h"
#include "game/game_over.h"
#include "game/hud.h"
#include "game/levels.h"
#include "game/title.h"
#include "render/light_quads.h"
#include "render/popup.h"

namespace nedor {

namespace {

constexpr color kSkyTop{0.2f, 0.3f, 0.5f};
constexpr color kSkyBottom{0.4f, 0.7f, 0.9f};

void draw_background(draw_api& gl) {
    gl.set_blend(blend_mode::off);
    gl.use_light_program(false);
    draw_gradient_quad(gl, kSkyTop, kSkyBottom, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 1, 0);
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

void vanishing_pass(game_state& gs, draw_api& gl) {
    gl.set_blend(blend_mode::additive);
    gs.vanish_list.walk([&](tiles& t) {
        t.vel.y = t.vel.y - t.nedor_speed;
        t.nedor(gs, gl);
    });
}

}  // namespace

void start_game_state(game_state& gs, clock_source& clock) { gs.last_drop_time = clock.now_ms(); }

void run_frame(game_state& gs, frame_io& io) {
    draw_api& gl = io.gl;
    draw_background(gl);                              // 1
    gl.set_blend(blend_mode::normal);                 // 2
    gl.use_light_program(true);
    empty_grid(gs);                                   // 3
    draw_and_move_tiles(gs, gl);                      // 4 to 6
    judging_pass(gs);                                 // 7
    level_check(gs);                                  // 8
    if (gs.spawn_active) drop_spawner(gs, io.rng);    // 9
    collapse_step(gs);                                // 10
    click_step(gs, io);                               // 11
    draw_level_meter(gs, gl);                         // 12
    vanishing_pass(gs, gl);                           // 13
    draw_side_lights(gl);                             // 14
    popup_pass(gs, gl);                               // 15
    draw_score_text(gs, gl);                          // 16
    if (game_is_over(gs)) game_over_step(gs, io);     // 17
    title_step(gs, io);                               // 18
}

// A level-up flash that is still fading owes the board a refill (its end restarts the
// spawner), so the game waits for it rather than sending the tiles away, showing "game
// over" and entering a score that play would then go on from.
bool game_is_over(const game_state& gs) {
    return gs.no_moves && !gs.spawn_active && gs.level_flash == 0 && !gs.title_mode;
}

bool exit_requested(input_counters& input) {
    if (input.take_close_requests() != 0) return true;
    return input.take_escape_presses() != 0;
}

}  // namespace nedor
