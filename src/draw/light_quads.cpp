/*
 * Sends coloured, textured quads to a draw_api: one rectangle with a vertical gradient, or a meter
 * shape built from three stacked pieces. The meter functions give their corners as tables to emit,
 * inside a single begin/end block. Neighbouring pieces share the y where they meet, so no gap
 * opens between them.
 */
#include "draw/light_quads.h"

#include "values/constants.h"

namespace nedor {

namespace {

struct corner {
    float s, t;
    int x, y;
};

// Runs between begin_quads and end_quads. The texture coordinate goes first because a vertex takes
// the one in force when it is made.
void emit(draw_api& gl, const corner (&corners)[4]) {
    for (const corner& c : corners) {
        gl.tex_coord(c.s, c.t);
        gl.vertex(static_cast<float>(c.x), static_cast<float>(c.y));
    }
}

}  // namespace

void draw_gradient_quad(draw_api& gl, const color& top, const color& bottom, float x, float y, float width,
                        float height, float top_alpha, float bottom_alpha, int mode) {
    float left_s = 0, right_s = 1, top_t = 0, bottom_t = 1;
    if (mode == 1) top_t = bottom_t = 0.5f;
    if (mode == 2) left_s = right_s = 0.5f;
    gl.begin_quads();
    gl.color(top.r, top.g, top.b, top_alpha);
    gl.tex_coord(left_s, top_t);
    gl.vertex(x, y);
    gl.tex_coord(right_s, top_t);
    gl.vertex(x + width, y);
    gl.color(bottom.r, bottom.g, bottom.b, bottom_alpha);
    gl.tex_coord(right_s, bottom_t);
    gl.vertex(x + width, y + height);
    gl.tex_coord(left_s, bottom_t);
    gl.vertex(x, y + height);
    gl.end_quads();
}

void draw_meter_frame(draw_api& gl) {
    constexpr int W = 30;
    constexpr int r = static_cast<int>(W * 0.5f);  // 15
    constexpr int d = static_cast<int>(W * 0.8f);  // 24
    constexpr int X0 = SCREEN_WIDTH - 70, X1 = X0 + W;
    constexpr int Y0 = 40, Y1 = SCREEN_HEIGHT - 20;
    gl.begin_quads();
    // This piece is 60 wide and 54 high; ending t at 0.91, close to 54 / 60, keeps the light
    // nearly round.
    emit(gl, {{1, 0, X0 - r, Y0 - W}, {1, 0.91f, X0 - r, Y0 + d}, {0, 0.91f, X1 + r, Y0 + d}, {0, 0, X1 + r, Y0 - W}});
    emit(gl, {{1, 0.5f, X0, Y0 + d}, {1, 0.5f, X0, Y1 - r}, {0, 0.5f, X1, Y1 - r}, {0, 0.5f, X1, Y0 + d}});
    emit(gl, {{1, 0.5f, X0, Y1 - r}, {1, 1, X0, Y1}, {0, 1, X1, Y1}, {0, 0.5f, X1, Y1 - r}});
    gl.end_quads();
}

void draw_meter_fill(draw_api& gl, float fill) {
    constexpr int W = 26;
    constexpr int r = static_cast<int>(W * 0.5f);  // 13
    constexpr int X0 = SCREEN_WIDTH - 68, X1 = X0 + W;
    constexpr int bottom = SCREEN_HEIGHT - 22;
    // With fill 0 the top is SCREEN_HEIGHT - 48, 26 above the bottom: the middle piece has no
    // height and the two halves make a circle. With fill 1 the top is y = 56.
    const int top = static_cast<int>((SCREEN_HEIGHT - (W + 22)) - fill * (SCREEN_HEIGHT - (W + 78)));
    gl.begin_quads();
    emit(gl, {{1, 0, X0, top}, {1, 0.5f, X0, top + r}, {0, 0.5f, X1, top + r}, {0, 0, X1, top}});
    emit(gl, {{1, 0.5f, X0, top + r}, {1, 0.5f, X0, bottom - r}, {0, 0.5f, X1, bottom - r}, {0, 0.5f, X1, top + r}});
    emit(gl, {{1, 0.5f, X0, bottom - r}, {1, 1, X0, bottom}, {0, 1, X1, bottom}, {0, 0.5f, X1, bottom - r}});
    gl.end_quads();
}

}  // namespace nedor
