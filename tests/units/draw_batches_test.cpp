// Batching a frame for the screen: quads in one state share a run, in order; a change of
// a state that matters starts a new run; quads that can colour no pixel are left out and
// nothing else is; and two frames that draw the same picture have equal batches. The
// scripted game's scenes are checked against the recording backend's own reading of the
// same calls, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "draw/draw_batches.h"
#include "draw/light_quads.h"
#include "draw/picture_keeper.h"
#include "draw/recording_backend.h"
#include "scenes.h"
#include "values/constants.h"

namespace nedor {
namespace {

// Draws quads through the batching backend and checks the vertices and runs that come out.
// begin_frame names the draw_batches to fill; from then on a kept quad adds four vertices there,
// and a run gives the first vertex, the count and the state they are drawn in. The picture_keeper
// tests go through a cycle of begin_frame, drawing, needs_drawing and shown, where shown makes
// that frame the one later frames are compared with. The last test replays each recorded frame
// into a recording backend and a batching one, then walks both results side by side.
constexpr color kWhite{1, 1, 1};

// One colour and one alpha serve both ends of the gradient, so the alpha a test passes holds for
// the whole quad. A test that needs corners of different strength calls draw_gradient_quad itself.
void light(draw_api& gl, float x, float y, float size, float alpha) {
    draw_gradient_quad(gl, kWhite, kWhite, x, y, size, size, alpha, alpha, 0);
}

class Batching : public testing::Test {
protected:
    batching_backend gl;
    draw_batches out;
    void SetUp() override { gl.begin_frame(out); }
};

// Three quads of four vertices make the 12 of the single run, and vertices 0, 4 and 8 are the
// first corners of the quads, so their x values 10, 100 and 200 show that the drawing order is
// kept.
TEST_F(Batching, QuadsInOneStateShareARunInTheirOrder) {
    gl.set_blend(blend_mode::normal);
    gl.set_falloff(0.7f);
    light(gl, 10, 10, 50, 1);
    light(gl, 100, 10, 50, 1);
    gl.set_falloff(0.7f);  // the value it already has: no change
    light(gl, 200, 10, 50, 1);
    ASSERT_EQ(out.runs.size(), 1u);
    EXPECT_EQ(out.runs[0].count, 12u);
    EXPECT_EQ(out.vertices[0].x, 10);
    EXPECT_EQ(out.vertices[4].x, 100);
    EXPECT_EQ(out.vertices[8].x, 200);
    EXPECT_EQ(out.runs[0].state.falloff, 0.7f);
}

// A change made between two visible quads, and whether the second quad must then open a run of its
// own. The change is a plain function pointer, so the lambdas given for it can capture nothing.
struct state_change {
    const char* name;
    void (*change)(draw_api&);
    bool new_run;
};

class BatchingStateChanges : public Batching, public testing::WithParamInterface<state_change> {};

// The state is set in full before the first light, because the cases are written against it:
// 0.4321 is the falloff that "the same falloff" sets again. Both lights are well inside the window
// and opaque, so neither is left out and the number of runs depends on the change alone.
TEST_P(BatchingStateChanges, OnlyAChangeThatMattersStartsARun) {
    gl.set_blend(blend_mode::normal);
    gl.use_light_program(true);
    gl.set_falloff(0.4321f);
    gl.bind_glyph_texture(false);
    light(gl, 10, 10, 50, 1);
    GetParam().change(gl);
    light(gl, 100, 10, 50, 1);
    EXPECT_EQ(out.runs.size(), GetParam().new_run ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BatchingStateChanges,
    testing::Values(state_change{"another_falloff", [](draw_api& g) { g.set_falloff(0.1f); }, true},
                    state_change{"the_same_falloff", [](draw_api& g) { g.set_falloff(0.4321f); }, false},
                    state_change{"additive_blending", [](draw_api& g) { g.set_blend(blend_mode::additive); }, true},
                    state_change{"no_programme", [](draw_api& g) { g.use_light_program(false); }, true},
                    state_change{"glyph_texture_under_the_light_programme",
                                 [](draw_api& g) { g.bind_glyph_texture(true); }, false},
                    state_change{"falloff_with_no_programme_then_back",
                                 [](draw_api& g) {
                                     // Four calls that end where they began, with no quad drawn
                                     // between them. One run is expected, so a run has to be
                                     // decided by the state at the next quad and not by the setter
                                     // calls; a backend that split on each call would give two
                                     // here.
                                     g.use_light_program(false);
                                     g.set_falloff(0.9f);
                                     g.set_falloff(0.4321f);
                                     g.use_light_program(true);
                                 },
                                 false}),
    [](const testing::TestParamInfo<state_change>& p) { return std::string(p.param.name); });

// The first two quads differ only in falloff, which is ignored while the programme is off, so they
// share a run of 2 x 4 = 8 vertices. The glyph texture does matter in this mode and opens the
// second run for the third quad.
TEST_F(Batching, TheGlyphTextureCountsOnlyWithNoProgramme) {
    gl.use_light_program(false);
    gl.set_blend(blend_mode::additive);
    gl.set_falloff(0.1f);
    light(gl, 10, 10, 50, 1);
    gl.set_falloff(0.9f);  // the programme is off: its uniform draws nothing
    light(gl, 100, 10, 50, 1);
    gl.bind_glyph_texture(true);
    light(gl, 200, 10, 50, 1);
    ASSERT_EQ(out.runs.size(), 2u);
    EXPECT_EQ(out.runs[0].count, 8u);
    EXPECT_TRUE(out.runs[1].state.glyph_texture);
}

struct left_out_case {
    const char* name;
    float x, y, size, alpha;
    blend_mode blend;
    bool left_out;
};

class BatchingLeavesOut : public Batching, public testing::WithParamInterface<left_out_case> {};

// A quad is either kept whole, with four vertices, or counted in quads_left_out with none stored;
// checking both numbers catches a quad that is dropped without being counted.
TEST_P(BatchingLeavesOut, OnlyQuadsThatColourNoPixel) {
    const left_out_case& c = GetParam();
    gl.set_blend(c.blend);
    light(gl, c.x, c.y, c.size, c.alpha);
    EXPECT_EQ(out.quads_left_out, c.left_out ? 1u : 0u);
    EXPECT_EQ(out.vertices.size(), c.left_out ? 0u : 4u);
}

// The edge cases sit one pixel apart: a quad 60 wide at x = -60 ends at 0 and covers nothing, at
// -59 it ends at 1 and is kept. The one from -100 to 900 has its corners past different sides, so
// being outside corner by corner is not enough to drop it. Alpha is measured in steps of 1/255:
// with blending, 0.4 of a step rounds to nothing and 0.6 rounds up to one, while with blending off
// even 0.4 is kept and only zero is dropped.
INSTANTIATE_TEST_SUITE_P(
    Quads, BatchingLeavesOut,
    testing::Values(
        left_out_case{"wholly_left", -60, 100, 60, 1, blend_mode::normal, true},
        left_out_case{"wholly_right", SCREEN_WIDTH, 100, 60, 1, blend_mode::normal, true},
        left_out_case{"wholly_above", 100, -80, 80, 1, blend_mode::additive, true},
        left_out_case{"wholly_below", 100, SCREEN_HEIGHT, 60, 1, blend_mode::normal, true},
        left_out_case{"one_pixel_inside_the_left_edge", -59, 100, 60, 1, blend_mode::normal, false},
        left_out_case{"one_pixel_inside_the_bottom_edge", 100, SCREEN_HEIGHT - 1, 60, 1, blend_mode::normal, false},
        left_out_case{"bigger_than_the_window", -100, -100, 1000, 1, blend_mode::additive, false},
        left_out_case{"clear", 100, 100, 60, 0, blend_mode::off, true},
        left_out_case{"too_faint_to_blend", 100, 100, 60, 0.4f / 255, blend_mode::additive, true},
        left_out_case{"too_faint_to_blend_normally", 100, 100, 60, 0.4f / 255, blend_mode::normal, true},
        left_out_case{"faint_but_written_without_blending", 100, 100, 60, 0.4f / 255, blend_mode::off, false},
        left_out_case{"faint_enough_to_round_up", 100, 100, 60, 0.6f / 255, blend_mode::additive, false}),
    [](const testing::TestParamInfo<left_out_case>& p) { return std::string(p.param.name); });

// The alphas are 0 at one end and 0.5 at the other, so the strongest corner has to decide; judging
// by the first corner or the weakest would lose a visible quad.
TEST_F(Batching, AQuadWithOneVisibleCornerIsKept) {
    gl.set_blend(blend_mode::normal);
    draw_gradient_quad(gl, kWhite, kWhite, 100, 100, 60, 60, 0, 0.5f, 0);
    EXPECT_EQ(out.quads_left_out, 0u);
}

// The second frame sets no state at all, so its run can only have additive blending and 0.8 from
// the frame before. Giving begin_frame a new target leaves the first batches as they were, which
// the final comparison relies on.
TEST_F(Batching, StateCarriesOverIntoTheNextFrame) {
    gl.set_blend(blend_mode::additive);
    gl.set_falloff(0.8f);
    light(gl, 10, 10, 50, 1);
    draw_batches next;
    gl.begin_frame(next);
    light(gl, 10, 10, 50, 1);
    ASSERT_EQ(next.runs.size(), 1u);
    EXPECT_EQ(next.runs[0].state.blend, blend_mode::additive);
    EXPECT_EQ(next.runs[0].state.falloff, 0.8f);
    EXPECT_TRUE(next.same_picture_as(out));
}

// Two frames that differ only in what colours no pixel draw the same picture; any visible
// difference, however small, makes them differ.
TEST(PictureKeeper, DrawsTheFirstFrameThenOnlyChangedPictures) {
    picture_keeper keeper;
    // The second light is 50 wide and placed at -200 or -300, so it ends at -150 or -250 and adds
    // no vertices. Moving it therefore leaves the batches equal, while a shift of 0.001 in the
    // first light must count: positions are compared without a tolerance.
    auto frame = [&](float light_x, float offscreen_x) {
        draw_api& gl = keeper.begin_frame();
        gl.set_blend(blend_mode::normal);
        light(gl, light_x, 100, 50, 1);
        light(gl, offscreen_x, 100, 50, 1);
    };
    frame(100, -200);
    EXPECT_TRUE(keeper.needs_drawing()) << "nothing is on the screen yet";
    keeper.shown();

    frame(100, -300);
    EXPECT_FALSE(keeper.needs_drawing()) << "only a light outside the window moved";

    frame(100.001f, -300);
    EXPECT_TRUE(keeper.needs_drawing()) << "a visible light moved";
    keeper.shown();

    frame(100.001f, -300);
    EXPECT_FALSE(keeper.needs_drawing());
    keeper.lose_picture();
    EXPECT_TRUE(keeper.needs_drawing()) << "the window lost its picture";
    keeper.shown();

    frame(100.001f, -300);
    EXPECT_FALSE(keeper.needs_drawing()) << "drawn again, the picture is on the screen";
}

// A screen that loses its picture between frames (a lost GPU context given back, a
// resized canvas of a still game) is given the last frame again, the one it lost.
TEST(PictureKeeper, ALostPictureIsTheLastFrameDrawn) {
    picture_keeper keeper;
    // Returns the x that the keeper stored for the frame, to be compared after the loss. at(0)
    // throws if the light was left out, so an empty frame can't pass unnoticed.
    auto frame = [&](float x) {
        draw_api& gl = keeper.begin_frame();
        gl.set_blend(blend_mode::normal);
        light(gl, x, 100, 50, 1);
        return keeper.frame().vertices.at(0).x;
    };
    frame(100);
    keeper.shown();
    // Two different pictures are shown before the loss, so handing back the wrong one is noticed:
    // the older frame would give x = 100 and not 200. The later frame(100) checks that the older
    // picture no longer counts as the one on the screen.
    const float last = frame(200);
    keeper.shown();
    EXPECT_FALSE(keeper.needs_drawing()) << "the last frame is on the screen";
    keeper.lose_picture();
    ASSERT_TRUE(keeper.needs_drawing());
    EXPECT_EQ(keeper.frame().vertices.at(0).x, last) << "the frame before the last was given";
    keeper.shown();
    EXPECT_FALSE(keeper.needs_drawing());
    frame(200);
    EXPECT_FALSE(keeper.needs_drawing()) << "the same picture again after the redraw";
    frame(100);
    EXPECT_TRUE(keeper.needs_drawing());
}

// Compared with the frame just before it, the last frame(100) would look changed, since 200 came
// between. It needs no drawing because shown was never called for 200 and the screen still holds
// 100.
TEST(PictureKeeper, AnUndrawnFrameIsComparedWithThePictureOnTheScreen) {
    picture_keeper keeper;
    auto frame = [&](float x) {
        draw_api& gl = keeper.begin_frame();
        gl.set_blend(blend_mode::normal);
        light(gl, x, 100, 50, 1);
    };
    frame(100);
    keeper.shown();
    frame(200);  // changed but, say, the window was hidden: not shown
    ASSERT_TRUE(keeper.needs_drawing());
    frame(100);  // back as it was on the screen
    EXPECT_FALSE(keeper.needs_drawing());
}

// Every frame of the scripted game: the batches hold exactly the recorded quads that
// colour a pixel, in order, each with the state it was recorded in.
TEST(BatchingTheGame, EveryVisibleQuadOfEveryScenePassesInOrder) {
    const std::vector<scenes::scene> all = scenes::record_scenes(60);
    // The batcher and its batches serve the whole game, so state carries over from frame to frame
    // and old vertices must be gone after begin_frame, while the recorder is new for each frame.
    batching_backend batcher;
    draw_batches batches;
    long frames = 0, quads = 0, left_out = 0;
    for (const scenes::scene& s : all) {
        for (const scenes::frame_calls& calls : s.frames) {
            recording_backend rec;
            replay(calls, rec);
            const std::vector<recorded_quad> recorded = rec.quads();
            batcher.begin_frame(batches);
            replay(calls, batcher);

            // v is the next batched vertex to be matched and run the run it lies in. Both only
            // move forward within a frame, which is what makes this a check of order as well as of
            // content.
            std::size_t v = 0, run = 0;
            for (const recorded_quad& q : recorded) {
                // Each flag stays true only if all corners lie past that same side. Corners at x =
                // -60 and 0 leave outside_x true, corners at -59 and 1 clear it. alpha ends as the
                // strongest corner's.
                bool outside_x = true, outside_y = true, beyond_x = true, beyond_y = true;
                float alpha = 0;
                for (const recorded_vertex& c : q.corner) {
                    outside_x = outside_x && c.x <= 0;
                    beyond_x = beyond_x && c.x >= SCREEN_WIDTH;
                    outside_y = outside_y && c.y <= 0;
                    beyond_y = beyond_y && c.y >= SCREEN_HEIGHT;
                    alpha = std::max(alpha, c.a);
                }
                // The limit of 0.45 steps lies between the 0.4 that must be dropped and the 0.6
                // that must be kept. It applies only with blending on; with blending off any alpha
                // above zero counts as visible.
                const bool invisible = outside_x || beyond_x || outside_y || beyond_y || !(alpha > 0) ||
                                       (q.blend != blend_mode::off && alpha * 255 < 0.45f);
                if (invisible) {
                    ++left_out;
                    continue;
                }
                // A visible quad needs the vertices v to v + 3. Stopping the test here keeps the
                // loop over the corners from reading past the end of the batches.
                ASSERT_LT(v + 3, batches.vertices.size()) << s.name << ": a visible quad is missing";
                while (run < batches.runs.size() && v >= batches.runs[run].first + batches.runs[run].count) ++run;
                ASSERT_LT(run, batches.runs.size());
                const batch_state& st = batches.runs[run].state;
                EXPECT_EQ(st.light_program, q.light_program);
                EXPECT_EQ(st.blend, q.blend);
                // Only the state that affects the quad is compared: the falloff under the light
                // programme, the glyph texture without it. The other one may differ inside a run,
                // because a change of it starts none.
                if (q.light_program) {
                    EXPECT_EQ(st.falloff, q.falloff);
                } else {
                    EXPECT_EQ(st.glyph_texture, q.glyph_texture);
                }
                // The values are compared exactly, as batching may regroup the quads but not alter
                // a number. v moves on by four here, to the first corner of the next visible quad.
                for (const recorded_vertex& c : q.corner) {
                    const batch_vertex& b = batches.vertices[v++];
                    ASSERT_EQ(b.x, c.x);
                    ASSERT_EQ(b.y, c.y);
                    ASSERT_EQ(b.s, c.s);
                    ASSERT_EQ(b.t, c.t);
                    ASSERT_EQ(b.r, c.r);
                    ASSERT_EQ(b.g, c.g);
                    ASSERT_EQ(b.b, c.b);
                    ASSERT_EQ(b.a, c.a);
                }
                ++quads;
            }
            EXPECT_EQ(v, batches.vertices.size()) << s.name << ": batches hold a quad nobody drew";
            ++frames;
        }
    }
    EXPECT_GT(left_out, 0) << "the scenes should leave some quads out (the fading title drops)";
    std::printf("%ld frames, %ld quads batched, %ld left out\n", frames, quads, left_out);
}

}  // namespace
}  // namespace nedor
