// Light quads and the level meter's shapes, captured with the recording backend: corners,
// colours, alphas and texture coordinates of draw_gradient_quad in every mode, and the
// meter frame and fill vertex by vertex. Each operation is one begin/end block and touches
// no programme, falloff, blending or texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/light_quads.h"
#include "draw/recording_backend.h"

namespace nedor {
namespace {

// Runs the light-quad drawing functions against a recording backend and compares what was captured
// with tables of literal numbers. Each test takes the same path: a fresh backend, one drawing
// call, a check of the call list's outline, then the recorded quads flattened into one vertex list
// and compared entry by entry. Order therefore matters as much as value, and a shape sent with its
// corners rotated fails. Floats are compared exactly, so new table rows need sizes whose sums have
// no rounding error, such as 10.5 + 55 = 65.5.
struct corner {
    float s, t, x, y;
};

// Each comparison adds 0 or 1, so an empty call list gives 0.
int count_kind(const recording_backend& gl, call_kind kind) {
    int n = 0;
    for (const draw_call& c : gl.calls()) n += c.kind == kind;
    return n;
}

// One begin/end block around the whole operation, and nothing but quad calls.
void expect_one_block(const recording_backend& gl) {
    // Guards front() and back(), which must not be called on an empty list. A failed ASSERT
    // returns from this helper only; the calling test carries on.
    ASSERT_FALSE(gl.calls().empty());
    EXPECT_EQ(gl.calls().front().kind, call_kind::begin_quads);
    EXPECT_EQ(gl.calls().back().kind, call_kind::end_quads);
    EXPECT_EQ(count_kind(gl, call_kind::begin_quads), 1);
    EXPECT_EQ(count_kind(gl, call_kind::end_quads), 1);
    // Colour calls are left out of this list on purpose: the gradient quad sets colours inside its
    // block, while the meter tests require a colour count of zero themselves.
    for (call_kind state : {call_kind::program, call_kind::falloff, call_kind::blend, call_kind::glyph_texture})
        EXPECT_EQ(count_kind(gl, state), 0) << "state call " << static_cast<int>(state);
}

// The vertices of all quads in order.
std::vector<recorded_vertex> vertices(const recording_backend& gl) {
    // Flattening loses the quad boundaries, but with four corners to a quad they can be worked
    // out: vertex 5 of the meter frame is the second corner of the second quad, the tube.
    std::vector<recorded_vertex> out;
    for (const recorded_quad& q : gl.quads())
        for (const recorded_vertex& v : q.corner) out.push_back(v);
    return out;
}

void expect_corners(const std::vector<recorded_vertex>& got, const std::vector<corner>& want) {
    // Stops here on a length mismatch, since the loop below indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        EXPECT_EQ(got[i].s, want[i].s);
        EXPECT_EQ(got[i].t, want[i].t);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
    }
}

// The expected corners stand in the order they are emitted: (x, y), then across by width, then
// down by height, then back across. For 10, 20, 30, 40 that is (10, 20), (40, 20), (40, 60), (10,
// 60).
struct gradient_case {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    float x, y, width, height;
    int mode;
    std::vector<corner> corners;
};

class GradientQuad : public testing::TestWithParam<gradient_case> {};

TEST_P(GradientQuad, CornersColoursAndTexCoords) {
    const gradient_case& c = GetParam();
    // The two colours and two alphas differ in every channel, so a top value used at the bottom,
    // or the reverse, shows up whichever channel it happens in.
    const color top = color::Create(0.2f, 0.3f, 0.5f);
    const color bottom = color::Create(0.4f, 0.7f, 0.9f);
    recording_backend gl;
    draw_gradient_quad(gl, top, bottom, c.x, c.y, c.width, c.height, 0.25f, 0.75f, c.mode);

    expect_one_block(gl);
    const std::vector<recorded_vertex> got = vertices(gl);
    expect_corners(got, c.corners);
    // Repeats the size check made in expect_corners, because that ASSERT ends only the helper.
    // Without this one a short list would be indexed past its end below.
    ASSERT_EQ(got.size(), 4u);
    // The top colour and alpha at the first two corners, the bottom ones at the last two.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "corner " << i + 1);
        const color& want = i < 2 ? top : bottom;
        EXPECT_EQ(got[i].r, want.r);
        EXPECT_EQ(got[i].g, want.g);
        EXPECT_EQ(got[i].b, want.b);
        EXPECT_EQ(got[i].a, i < 2 ? 0.25f : 0.75f);
    }
    // The colour left current is the bottom colour with the bottom alpha.
    const draw_call* last_color = nullptr;
    // Overwritten at each colour call, so it ends on the last one and stays null if there was
    // none. It points into the recorded calls, so nothing may draw between this loop and the
    // checks that follow.
    for (const draw_call& call : gl.calls())
        if (call.kind == call_kind::color) last_color = &call;
    ASSERT_NE(last_color, nullptr);
    EXPECT_EQ(last_color->v[0], bottom.r);
    EXPECT_EQ(last_color->v[1], bottom.g);
    EXPECT_EQ(last_color->v[2], bottom.b);
    EXPECT_EQ(last_color->v[3], 0.75f);
}

// Mode 1 holds t at 0.5 and lets s run from 0 to 1; mode 2 holds s at 0.5 and lets t run. The
// other modes tried, 0, 3 and 255, use the full 0 to 1 range both ways. Sizes are neither rejected
// nor put in order: x 50 with width -20 puts the second corner at 30, left of the first, and the
// texture coordinates keep their places in the sequence.
INSTANTIATE_TEST_SUITE_P(
    LightQuads, GradientQuad,
    testing::Values(
        gradient_case{
            "mode0_background", 0, 0, 600, 800, 0, {{0, 0, 0, 0}, {1, 0, 600, 0}, {1, 1, 600, 800}, {0, 1, 0, 800}}},
        gradient_case{"mode0_offset",
                      10.5f,
                      20.25f,
                      55,
                      30,
                      0,
                      {{0, 0, 10.5f, 20.25f}, {1, 0, 65.5f, 20.25f}, {1, 1, 65.5f, 50.25f}, {0, 1, 10.5f, 50.25f}}},
        gradient_case{"mode1_vertical_bar",
                      10,
                      20,
                      30,
                      40,
                      1,
                      {{0, 0.5f, 10, 20}, {1, 0.5f, 40, 20}, {1, 0.5f, 40, 60}, {0, 0.5f, 10, 60}}},
        gradient_case{"mode2_horizontal_bar",
                      10,
                      20,
                      30,
                      40,
                      2,
                      {{0.5f, 0, 10, 20}, {0.5f, 0, 40, 20}, {0.5f, 1, 40, 60}, {0.5f, 1, 10, 60}}},
        gradient_case{"mode3_keeps_defaults",
                      10,
                      20,
                      30,
                      40,
                      3,
                      {{0, 0, 10, 20}, {1, 0, 40, 20}, {1, 1, 40, 60}, {0, 1, 10, 60}}},
        gradient_case{"mode255_keeps_defaults",
                      10,
                      20,
                      30,
                      40,
                      255,
                      {{0, 0, 10, 20}, {1, 0, 40, 20}, {1, 1, 40, 60}, {0, 1, 10, 60}}},
        gradient_case{"zero_size_still_emits", 5, 6, 0, 0, 0, {{0, 0, 5, 6}, {1, 0, 5, 6}, {1, 1, 5, 6}, {0, 1, 5, 6}}},
        gradient_case{"negative_size_still_emits",
                      50,
                      60,
                      -20,
                      -30,
                      0,
                      {{0, 0, 50, 60}, {1, 0, 30, 60}, {1, 1, 30, 30}, {0, 1, 50, 30}}}),
    [](const testing::TestParamInfo<gradient_case>& info) { return std::string(info.param.name); });

// Three stacked quads that meet edge to edge at y 64 and y 765. The bulb is 60 wide, the tube and
// foot 30, all centred on x 545. Here s falls from 1 at the left to 0 at the right, the opposite
// way to the gradient quad, and each quad runs down its left side first.
TEST(MeterFrame, TwelveVerticesAsTheTable) {
    recording_backend gl;
    draw_meter_frame(gl);
    expect_one_block(gl);
    EXPECT_EQ(count_kind(gl, call_kind::color), 0);  // the caller's colour
    expect_corners(vertices(gl), {
                                     // bulb
                                     {1, 0, 515, 10},
                                     {1, 0.91f, 515, 64},
                                     {0, 0.91f, 575, 64},
                                     {0, 0, 575, 10},
                                     // tube
                                     {1, 0.5f, 530, 64},
                                     {1, 0.5f, 530, 765},
                                     {0, 0.5f, 560, 765},
                                     {0, 0.5f, 560, 64},
                                     // foot
                                     {1, 0.5f, 530, 765},
                                     {1, 1, 530, 780},
                                     {0, 1, 560, 780},
                                     {0, 0.5f, 560, 765},
                                 });
}

// The expected tops follow 752 - 696 * fill with the fraction dropped: a fill of 0.5 gives 752 -
// 348 = 404, and 1.1 gives 752 - 765.6 = -13.6, hence -13.
struct fill_case {
    float fill;
    float top;
};

// The fill is not clamped, so values outside 0 to 1 move the head past either end: 1.5 puts it at
// -292. Only the head and the body's upper edge move; the foot stays at 765 to 778. At fill 0 the
// head ends at 752 + 13 = 765, which leaves a body of zero height that is still emitted.
TEST(MeterFill, CapsuleForEachFill) {
    const fill_case cases[] = {
        {0, 752},      {0.5f, 404}, {1, 56}, {1.5f, -292}, {0.001f, 751},  // 751.304 truncated
        {1.1f, -13},                                                       // -13.6 truncated toward zero, not down
        {-0.5f, 1100},                                                     // below empty: the head under the foot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill);
        // A new backend for each case, since calls left from the previous fill would break the
        // count of one block.
        recording_backend gl;
        draw_meter_fill(gl, c.fill);
        expect_one_block(gl);
        EXPECT_EQ(count_kind(gl, call_kind::color), 0);
        // Already a whole number, so top + 13 is exact and can be compared for equality.
        const float top = c.top;
        expect_corners(vertices(gl), {
                                         // head
                                         {1, 0, 532, top},
                                         {1, 0.5f, 532, top + 13},
                                         {0, 0.5f, 558, top + 13},
                                         {0, 0, 558, top},
                                         // body
                                         {1, 0.5f, 532, top + 13},
                                         {1, 0.5f, 532, 765},
                                         {0, 0.5f, 558, 765},
                                         {0, 0.5f, 558, top + 13},
                                         // foot
                                         {1, 0.5f, 532, 765},
                                         {1, 1, 532, 778},
                                         {0, 1, 558, 778},
                                         {0, 0.5f, 558, 765},
                                     });
    }
}

}  // namespace
}  // namespace nedor
