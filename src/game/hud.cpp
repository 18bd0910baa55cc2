// The HUD. The level meter's fill eases toward level_points / level_goal, shrinks in
// every frame where no group can be clicked and fades out below a floor; the level-up
// flash fades every frame and, when it dies out, restarts the drop spawner (the rates
// below). The easing comes before the meter is drawn and the flash's
// fade after it, so the meter shows the eased fill and the flash as it stood. The side
// lights and the warm glow come after the vanishing tiles; the glow is drawn with no
// programme and leaves none current. The score sits centred on the score line, the level
// number above the meter (hidden on the title screen).
#include "game/hud.h"

#include "base/decimal_text.h"
#include "draw/glyph_text.h"
#include "draw/light_quads.h"
#include "game/levels.h"

namespace nedor {

namespace {

constexpr color kGlowTop{0.8f, 0.7f, 0.5f};
constexpr color kGlowBottom{0.4f, 0.2f, 0.1f};

constexpr float kMeterEasing = 0.1f;     // of the gap to the real progress, closed a frame
constexpr float kMeterKept = 0.95f;      // of the fill, kept a frame while no group is left
constexpr float kMeterFadeFrom = 0.05f;  // the fill below which it fades out, then
constexpr float kFlashKept = 0.98f;      // of the level-up flash, kept a frame
constexpr float kFlashGone = 0.001f;     // the flash below which it is over

// One easing step of the shown fill toward the real progress.
void ease_meter(game_state& gs) {
    gs.meter_fill = gs.meter_fill + (gs.level_points * (1.0f / gs.level_goal) - gs.meter_fill) * kMeterEasing;
}

}  // namespace

void ease_meter_fill(game_state& gs) {
    if (gs.level_points > 0 || gs.no_moves) {
        if (!gs.no_moves) {
            ease_meter(gs);
        } else {
            gs.meter_fill = gs.meter_fill * kMeterKept;
        }
    } else {
        gs.meter_fill = 0;
    }
}

void draw_level_meter(const game_state& gs, draw_api& gl) {
    gl.set_falloff(0.1f);
    gl.color(1, 1, 1, 0.333f);
    draw_meter_frame(gl);
    gl.set_falloff(0.8f);
    gl.color(0, 0.2f, 0.5f, 0.333f);
    draw_meter_frame(gl);

    if (gs.level_points > 0 || gs.no_moves) {
        // The fill shows in the featured colour of the level to come; after the last
        // level comes the first. While no group is left it fades out as it shrinks.
        const int next = gs.level == LEVEL_COUNT ? 1 : gs.level + 1;
        const color& k = palette[level_color_to[next]];
        gl.color(k.r, k.g, k.b, 0.9f);
        if (gs.no_moves && gs.meter_fill < kMeterFadeFrom) gl.color(k.r, k.g, k.b, gs.meter_fill / kMeterFadeFrom);
        draw_meter_fill(gl, gs.meter_fill);
    }

    if (gs.level_flash != 0) {
        // The whole meter and a round light at its top, in the colour of the level just
        // reached.
        const color& k = palette[level_color_to[gs.level]];
        gl.color(k.r, k.g, k.b, gs.level_flash);
        draw_meter_fill(gl, 1.0f);
        draw_gradient_quad(gl, k, k, SCREEN_WIDTH - 90, 5, 70, 70, gs.level_flash, gs.level_flash, 0);
    }
}

void fade_level_flash(game_state& gs) {
    if (gs.level_flash == 0) return;
    ease_meter(gs);  // the fill's second easing step in a flash frame, whatever the board
    gs.level_flash = gs.level_flash * kFlashKept;
    if (gs.level_flash < kFlashGone) {
        gs.level_flash = 0;
        gs.spawn_active = 1;
    }
}

void draw_side_lights(draw_api& gl) {
    // A thin light along the meter with whatever falloff the frame left current, a small
    // spot at the top of the bar, then the glow over the whole window without programme.
    draw_gradient_quad(gl, kGlowTop, kGlowBottom, SCREEN_WIDTH - 64, 50, 10, 0.85f * SCREEN_HEIGHT, 1, 0, 0);
    gl.set_falloff(0.95f);
    draw_gradient_quad(gl, kGlowTop, kGlowBottom, SCREEN_WIDTH - 66, 24, 10, 10, 1, 1, 0);
    gl.use_light_program(false);
    draw_gradient_quad(gl, kGlowTop, kGlowBottom, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0.3f, 0, 0);
}

void draw_score_text(const game_state& gs, draw_api& gl) {
    gl.color(1, 1, 1, 0.333f);
    draw_text(gl, decimal_text(gs.score).view(), 0, gs.panel_y, 1.0f, 1);
    // On the title screen no group can ever be clicked, so both flags together mean the
    // title: there the level number is hidden.
    if (!(gs.no_moves && gs.title_mode))
        draw_text(gl, decimal_text(gs.level).view(), SCREEN_WIDTH * 0.5f - 56, 26, 0.6f, 1);
}

}  // namespace nedor
