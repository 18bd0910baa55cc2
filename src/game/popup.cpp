// Score pop-ups. Each frame a pop-up shows three times: in white where it stood, as a
// black shadow 5 px below its new place, and in additive white there. It rises faster and
// grows as it fades (age is its alpha, 2 - age its text scale), drifts toward x 250, and
// takes itself out of popup_list in its 90th move, while the pass is walking that list.
#include "game/popup.h"

#include <memory>

#include "base/decimal_text.h"
#include "draw/glyph_text.h"

namespace nedor {

destroy_display* destroy_display::Create(game_state& gs, int num, vec2d p) {
    auto popup = std::allocate_shared<destroy_display>(pool_allocator<destroy_display>(gs.popup_storage));
    popup->num = num;
    // The text starts up and to the left of the click, further for two or more digits.
    popup->pos = p.sub(num < 10 ? 20.0f : 40.0f);
    popup->age = 1.0f;
    destroy_display* raw = popup.get();
    gs.popup_list.append(std::move(popup));
    return raw;
}

void destroy_display::move(game_state& gs, draw_api& gl) {
    gl.color(1, 1, 1, age);
    draw_text(gl, decimal_text(num).view(), pos.x, pos.y, 2 - age, 0);
    pos.y = pos.y - (8 - age * 6);
    pos.x = pos.x + (SCREEN_WIDTH * 0.5f - 50 - pos.x) * (1.5f - age) * 0.01f;
    age = age * 0.95f;
    // The caller's walk (or handle) keeps this object alive through its own removal;
    // nothing here touches it afterwards.
    if (!(age >= 0.01f)) gs.popup_list.remove(this);
}

void destroy_display::draw(draw_api& gl, const color& tint, float dy) const {
    gl.color(tint.r, tint.g, tint.b, age);
    draw_text(gl, decimal_text(num).view(), pos.x, pos.y + dy, 2 - age, 0);
}

void popup_pass(game_state& gs, draw_api& gl) {
    // No programme is current here: the side lights before this step switched it off.
    gl.set_blend(blend_mode::normal);
    gs.popup_list.walk([&](destroy_display& popup) {
        popup.move(gs, gl);
        popup.draw(gl, BLACK, 5);
    });
    gl.set_blend(blend_mode::additive);
    gs.popup_list.walk([&](destroy_display& popup) { popup.draw(gl, WHITE, 0); });
}

}  // namespace nedor
