// The title screen. The title text stands on the score line, its fourth letter a blank
// that the score's "0" fills; once a game has been started it fades by 2 % in every
// frame, so back on the title screen it settles below its first opacity. The score line
// glides back to y 15 after a game over. In title mode the high-score table shows,
// decorative tiles appear more than 100 ms apart and go straight into their vanishing
// animation, and a click starts a game. The step draws first and then changes what it
// drew: the title and the line where the last frame left them.
#include "game/title.h"

#include <cstdint>

#include "draw/glyph_text.h"
#include "game/game_over.h"

namespace nedor {

namespace {

constexpr std::uint32_t kDropSpacingMs = 100;           // milliseconds between decorative drops, at least
constexpr float kTitleFadedOut = 1.0f / 4294967296.0f;  // 2^-32, below half a step of 0.0125f

// A tile at a random place below the top third of the window, never on the board.
void decorative_drop(game_state& gs) {
    random_source& rng = gs.rng;
    const int k = rng.integer(1, 8);   // colour number
    const int j = rng.integer(0, 11);  // columns over the whole width, beyond the board's
    tiles* t =
        tiles::Create(gs, rng, j, -1, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE, static_cast<std::uint8_t>(k), 0.333f);
    leave_board(gs, *t);
}

}  // namespace

void start_game(game_state& gs) {
    gs.game_started = 1;
    gs.spawn_active = 1;  // the refill starts in the next frame at column 8
    gs.spawn_column = 8;
    gs.spawn_step = 1;
    for (int c = 1; c < GRID_COLUMNS; ++c) gs.column_top[c] = -1;  // column 0 is never used
    gs.level = 1;
    gs.level_goal = 200;
    gs.title_mode = 0;
}

void draw_title_screen(const game_state& gs, draw_api& gl) {
    if (gs.title_alpha > 0.01f) {
        gl.color(1, 1, 1, gs.title_alpha);
        draw_text(gl, "ned r", -48, gs.panel_y, 1.0f, 1);
    }
    if (!gs.title_mode) return;
    gl.color(1, 1, 1, 0.333f);
    draw_high_scores(gs, gl);
}

void title_step(game_state& gs, std::uint32_t clock_ms) {
    if (gs.game_started) {
        gs.title_alpha = gs.title_alpha * 0.98f;
        // Faded this far, the title can no longer be told from gone: it is not drawn, and
        // back on the title screen the first step from here gives the very bits it gives
        // from 0. So the fade ends there, 17 s into a game, instead of running on through
        // the denormals for 80 s: a board at rest is then still, and the program sleeps.
        if (gs.title_alpha < kTitleFadedOut) gs.title_alpha = 0;
    }

    if (gs.panel_return) {
        gs.panel_y = gs.panel_y + (15 - gs.panel_y) * 0.05f;
        if (gs.panel_y < 15.01f) gs.panel_return = 0;
    }

    if (!gs.title_mode) return;
    gs.panel_return = 1;
    gs.title_alpha = gs.title_alpha + (0.25f - gs.title_alpha) * 0.05f;

    // Unsigned 32-bit difference: correct across a wrap of the millisecond clock.
    const std::uint32_t elapsed = clock_ms - gs.last_drop_time;
    if (elapsed > kDropSpacingMs) {
        decorative_drop(gs);
        gs.last_drop_time = clock_ms;
    }

    if (gs.untaken.take_left_presses() != 0) start_game(gs);
}

bool reads_clock(const game_state& gs) { return gs.title_mode != 0; }

}  // namespace nedor
