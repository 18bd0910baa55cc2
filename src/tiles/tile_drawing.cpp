// Tile drawing as soft lights: the shadow, the board tile (motion streak, halo, body and
// link lights) and one frame of the vanishing animation, in which a cleared tile rises,
// grows and fades and finally takes itself out of vanish_list.
#include "draw/draw_api.h"
#include "draw/light_quads.h"
#include "tiles/board_state.h"
#include "tiles/tiles.h"

namespace nedor {

void tiles::draw_shadow(draw_api& gl) const {
    draw_gradient_quad(gl, BLACK, BLACK, 1.01f * pos.x - 3 - 0.675f * size.x, 1.02f * pos.y - 0.675f * size.y,
                       1.35f * size.x, 1.35f * size.y, 1.0f, 0.1f, 0);
}

void tiles::draw(draw_api& gl) const {
    gl.set_falloff(0.1f);

    // Motion streak: from the centre line back along the motion, fading toward its tail,
    // in the lower half of the light's texture space. Dark red while moving up.
    const color s = vel.y >= 0 ? col.mul(0.3f) : DARK_RED.mul(0.3f);
    const float left = pos.x - 0.5f * size.x;
    const float right = pos.x + 0.5f * size.x;
    const float head = pos.y;
    const float tail = pos.y - vel.y - 0.05f * vel.y * size.y;
    gl.begin_quads();
    gl.color(s.r, s.g, s.b, 0.65f);
    gl.tex_coord(0, 0.5f);
    gl.vertex(left, head);
    gl.color(s.r, s.g, s.b, 0.65f);
    gl.tex_coord(1, 0.5f);
    gl.vertex(right, head);
    gl.color(s.r, s.g, s.b, 0);
    gl.tex_coord(1, 1);
    gl.vertex(right, tail);
    gl.color(s.r, s.g, s.b, 0);
    gl.tex_coord(0, 1);
    gl.vertex(left, tail);
    gl.end_quads();

    draw_gradient_quad(gl, col.mul(0.3f), BLACK, pos.x - 0.525f * size.x, pos.y - 0.525f * size.y, 1.05f * size.x,
                       1.05f * size.y, 1, 1, 0);

    gl.set_falloff(0.4321f);
    draw_gradient_quad(gl, col, shadow, pos.x - 0.5f * size.x, pos.y - 0.5f * size.y, size.x, size.y, 1, 1, 0);

    // Link lights on the left and bottom edges only: a shared edge gets one light, drawn by
    // the right-hand or the upper tile.
    if (!lock) return;
    const color link = col.mul(0.75f);
    if (where & LINK_LEFT)
        draw_gradient_quad(gl, link, shadow, pos.x - 0.75f * size.x, pos.y - 0.25f * size.y, 0.5f * size.x,
                           0.5f * size.y, 1, 1, 0);
    if (where & LINK_BELOW)
        draw_gradient_quad(gl, link, shadow, pos.x - 0.25f * size.x, pos.y + 0.25f * size.y, 0.5f * size.x,
                           0.5f * size.y, 1, 1, 0);
}

void tiles::nedor(board_state& board, draw_api& gl) {
    fade = fade * 0.99f;
    if (fade < 0.01f) {
        board.vanish_list.remove(this);
        return;
    }
    pos = pos.addv(vel);
    lock = 0;
    size = vec2d::Create(size.x - vel.y, size.y - vel.y);
    const float alpha = fade * fade;
    gl.set_falloff(0.8321f - 0.4f * alpha);
    draw_gradient_quad(gl, col, shadow, pos.x - 0.5f * size.x, pos.y - 0.5f * size.y, size.x, size.y, alpha, alpha, 0);
}

}  // namespace nedor
