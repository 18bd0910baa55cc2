// Game over. In every game-over frame the board's tiles leave for their vanishing
// animation, the level progress is held at 0, "game over" shows 55 px above the score
// line, and the line falls toward a floor at y 255 where it bounces, a little lower each
// time, until it rests there. From its first landing the game's score is entered into the
// table once and the table shows; the left button is read only from then on, so a click
// made while the line falls waits for the landing frame, and then returns to the title.
#include "game/game_over.h"

#include <array>

#include "base/decimal_text.h"
#include "draw/glyph_text.h"

namespace nedor {

namespace {
constexpr float kFloorY = 255;  // where the score line comes to rest
}

void game_over_step(game_state& gs, draw_api& gl) {
    gs.tile_list.walk([&](tiles& t) { leave_board(gs, t); });
    gs.level_points = 0;

    gl.set_blend(blend_mode::additive);
    gl.color(1, 1, 1, 0.5f);
    draw_text(gl, "game over", 0, gs.panel_y - 55, 0.7f, 1);

    gs.panel_vel = gs.panel_vel * 0.95f + 1;
    gs.panel_y = gs.panel_y + gs.panel_vel;
    if (gs.panel_y >= kFloorY) {
        // Put the line back above the floor by half the overshoot, using the speed
        // before it turns round.
        gs.panel_y = gs.panel_y - 0.5f * (gs.panel_vel + gs.panel_y - kFloorY);
        gs.panel_vel = -gs.panel_vel;
        gs.panel_landed = 1;
    }

    if (gs.panel_landed) {
        if (!gs.scores_entered) {
            enter_score(gs);
            gs.scores_entered = 1;
        }
        draw_high_scores(gs, gl);
        if (gs.untaken.take_left_presses() != 0) {
            gs.level_points = 0;
            gs.score = 0;
            gs.scores_entered = 0;
            gs.panel_landed = 0;
            gs.title_mode = 1;
        }
    }
}

void enter_score(game_state& gs) {
    // Eleven places: the score goes above the first entry it beats (a tie goes below),
    // the rest move down, and the eleventh place falls off.
    std::array<int, 11> ranked{};
    bool inserted = false;
    for (int j = 0; j < 10; ++j) {
        if (!inserted && gs.score > gs.high_scores[j]) {
            ranked[j] = gs.score;
            gs.highlight_row = j;
            inserted = true;
        }
        ranked[inserted ? j + 1 : j] = gs.high_scores[j];
    }
    for (int j = 0; j < 10; ++j) gs.high_scores[j] = ranked[j];
}

void draw_high_scores(const game_state& gs, draw_api& gl) {
    for (int j = 0; j < 10; ++j) {
        if (j == gs.highlight_row)
            gl.color(1, 1, 1, 1);
        else
            gl.color(1, 1, 1, 0.5f - 0.045f * (j + 1));
        draw_text(gl, decimal_text(gs.high_scores[j]).view(), 0, 320.0f + 40 * j, 0.6f, 1);
    }
}

}  // namespace nedor
