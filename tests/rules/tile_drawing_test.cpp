// Tiles drawn as soft lights, and the vanishing animation.
#include "game_harness.h"

namespace nedor::testing {
namespace {

using TileDrawing = board_fixture;

// Compares corners 0 and 2, the upper left and lower right, which fix the rectangle and both ends
// of the colour gradient; corners 1 and 3 are not looked at. The alphas are passed apart from the
// colours because a quad may fade from top to bottom, as the shadow does from 1 to 0.1.
void expect_quad(const recorded_quad& q, const color& top, const color& bottom, float x, float y, float w, float h,
                 float top_alpha, float bottom_alpha, float falloff) {
    EXPECT_FLOAT_EQ(q.corner[0].x, x);
    EXPECT_FLOAT_EQ(q.corner[0].y, y);
    EXPECT_FLOAT_EQ(q.corner[2].x, x + w);
    EXPECT_FLOAT_EQ(q.corner[2].y, y + h);
    EXPECT_FLOAT_EQ(q.corner[0].r, top.r);
    EXPECT_FLOAT_EQ(q.corner[0].g, top.g);
    EXPECT_FLOAT_EQ(q.corner[0].b, top.b);
    EXPECT_FLOAT_EQ(q.corner[0].a, top_alpha);
    EXPECT_FLOAT_EQ(q.corner[2].r, bottom.r);
    EXPECT_FLOAT_EQ(q.corner[2].g, bottom.g);
    EXPECT_FLOAT_EQ(q.corner[2].b, bottom.b);
    EXPECT_FLOAT_EQ(q.corner[2].a, bottom_alpha);
    EXPECT_FLOAT_EQ(q.falloff, falloff);
}

TEST_F(TileDrawing, ARestingLinkedTileDrawsShadowStreakHaloBodyAndLinkLights) {
    tiles* t = place(3, 2, 5);  // orange
    t->lock = 1;
    // All four links are set, yet only the left and lower ones are expected to give a light.
    t->where = LINK_LEFT | LINK_BELOW | LINK_RIGHT | LINK_ABOVE;
    const float x = t->pos.x, y = t->pos.y;
    // The shadow is expected to carry this 0.7, so draw_shadow has to use the falloff already in
    // force, while the quads from draw each bring their own.
    gl.set_falloff(0.7f);
    t->draw_shadow(gl);
    t->draw(gl);
    const auto quads = gl.quads();
    ASSERT_EQ(quads.size(), 6u) << "shadow, streak, halo, body, left light, lower light";

    // The shadow is 1.35 tiles wide (74.25) and centred on (1.01x - 3, 1.02y), so its offset from
    // the tile grows with the distance from the window's origin.
    expect_quad(quads[0], BLACK, BLACK, 1.01f * x - 3 - 0.675f * 55, 1.02f * y - 0.675f * 55, 1.35f * 55, 1.35f * 55,
                1.0f, 0.1f, 0.7f);

    // At rest the streak has no length.
    const recorded_quad& streak = quads[1];
    const color s = ORANGE.mul(0.3f);
    const float left = x - 27.5f, right = x + 27.5f;
    // Each row is x, y, s, t and alpha of one corner. The upper and lower edges share the same y
    // because the speed is 0, and t runs from 0.5 to 1, half of the light texture.
    const float expected[4][5] = {
        {left, y, 0, 0.5f, 0.65f}, {right, y, 1, 0.5f, 0.65f}, {right, y, 1, 1, 0}, {left, y, 0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(streak.corner[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(streak.corner[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(streak.corner[i].s, expected[i][2]);
        EXPECT_FLOAT_EQ(streak.corner[i].t, expected[i][3]);
        EXPECT_FLOAT_EQ(streak.corner[i].a, expected[i][4]);
        EXPECT_FLOAT_EQ(streak.corner[i].g, s.g);
    }
    EXPECT_FLOAT_EQ(streak.falloff, 0.1f);

    expect_quad(quads[2], ORANGE.mul(0.3f), BLACK, x - 0.525f * 55, y - 0.525f * 55, 1.05f * 55, 1.05f * 55, 1, 1,
                0.1f);
    const color shadow = DARK_RED.mulc(ORANGE);
    expect_quad(quads[3], ORANGE, shadow, x - 27.5f, y - 27.5f, 55, 55, 1, 1, 0.4321f);
    // A link light is half a tile wide (27.5) and centred on the edge it joins: the left one spans
    // x - 41.25 to x - 13.75, around the tile's left edge at x - 27.5. The lower one is centred on
    // y + 27.5 in the same way.
    expect_quad(quads[4], ORANGE.mul(0.75f), shadow, x - 0.75f * 55, y - 0.25f * 55, 27.5f, 27.5f, 1, 1, 0.4321f);
    expect_quad(quads[5], ORANGE.mul(0.75f), shadow, x - 0.25f * 55, y + 0.25f * 55, 27.5f, 27.5f, 1, 1, 0.4321f);
    for (const recorded_quad& q : quads) EXPECT_EQ(q.corner[0].s, 0.0f) << "whole-light texture square";
}

// The links are set but lock is 0, which is what suppresses their lights. Without a draw_shadow
// call the streak is the first quad, followed by halo and body.
TEST_F(TileDrawing, AMovingTileDrawsNoLinkLightsAndAStreakAlongItsMotion) {
    tiles* t = place(3, 2, 5);
    t->lock = 0;
    t->where = LINK_LEFT | LINK_BELOW;
    t->vel.y = 4;
    t->draw(gl);
    auto quads = gl.quads();
    ASSERT_EQ(quads.size(), 3u);
    // At speed 4 the far edge lies 4 + 0.05 * 4 * 55 = 15 pixels above the tile's centre.
    EXPECT_FLOAT_EQ(quads[0].corner[2].y, t->pos.y - 4 - 0.05f * 4 * 55) << "falling: the streak trails above";
    EXPECT_FLOAT_EQ(quads[0].corner[0].g, ORANGE.g * 0.3f);

    // The recording keeps adding up until cleared, so without this the old streak would still be
    // quads[0].
    gl.clear();
    t->vel.y = -2;
    t->draw(gl);
    quads = gl.quads();
    EXPECT_GT(quads[0].corner[2].y, t->pos.y) << "rising: the streak lies below";
    EXPECT_FLOAT_EQ(quads[0].corner[0].r, DARK_RED.r * 0.3f);
    EXPECT_FLOAT_EQ(quads[0].corner[0].g, DARK_RED.g * 0.3f);
}

TEST_F(TileDrawing, TheFirstVanishingFrameFadesRisesAndGrows) {
    tiles* t = place(4, 0, 2);
    leave_board(gs, *t);
    const float y = t->pos.y;
    vanishing_step(gs, gl);
    EXPECT_FLOAT_EQ(t->vel.y, -t->nedor_speed);
    EXPECT_FLOAT_EQ(t->fade, 0.99f);
    EXPECT_FLOAT_EQ(t->pos.y, y - t->nedor_speed);
    EXPECT_FLOAT_EQ(t->size.x, 55 + t->nedor_speed);
    EXPECT_EQ(t->lock, 0);
    const auto quads = gl.quads();
    ASSERT_EQ(quads.size(), 1u);
    // The alpha is the fade squared: 0.99 * 0.99 = 0.9801.
    EXPECT_NEAR(quads[0].corner[0].a, 0.9801f, 1e-6f);
    EXPECT_NEAR(quads[0].corner[2].a, 0.9801f, 1e-6f);
    EXPECT_NEAR(quads[0].falloff, 0.44006f, 1e-6f);
}

// Each call multiplies the fade by 0.99 and the tile goes once it is below 0.01: after 458 calls
// it is about 0.01002, after 459 about 0.00992.
TEST_F(TileDrawing, AVanishingTileRemovesItselfOnThe459thCall) {
    tiles* t = place(4, 0, 2);
    leave_board(gs, *t);
    // A weak handle watches the tile without keeping it alive. After the removing call t may point
    // to nothing, so the loop asks the list instead.
    std::weak_ptr<tiles> watch = gs.vanish_list.handle_of(t);
    int calls = 0;
    while (gs.vanish_list.count() == 1 && calls < 1000) {
        gl.clear();
        vanishing_step(gs, gl);
        ++calls;
        if (gs.vanish_list.count() == 1) {
            EXPECT_EQ(gl.quads().size(), 1u);
        }
    }
    EXPECT_EQ(calls, 459);
    EXPECT_TRUE(gl.quads().empty()) << "nothing drawn in the removing call";
    EXPECT_TRUE(watch.expired()) << "the tile is gone once no list holds it";
}

TEST_F(TileDrawing, RemovingOneVanishingTileLeavesTheOthersOfThePassProcessed) {
    tiles* first = place(2, 0, 1);
    tiles* middle = place(3, 0, 1);
    tiles* last = place(4, 0, 1);
    for (tiles* t : {first, middle, last}) leave_board(gs, *t);
    middle->fade = 0.0100001f;  // this call takes it below 0.01
    vanishing_step(gs, gl);
    EXPECT_EQ(gs.vanish_list.count(), 2u);
    // middle serves only as an address to look up here; the tile itself may already be gone.
    EXPECT_FALSE(gs.vanish_list.contains(middle));
    EXPECT_FLOAT_EQ(first->fade, 0.99f);
    EXPECT_FLOAT_EQ(last->fade, 0.99f);
    EXPECT_EQ(gl.quads().size(), 2u);
}

}  // namespace
}  // namespace nedor::testing
