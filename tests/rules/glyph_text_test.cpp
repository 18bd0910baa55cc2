// Glyph-strip text: the boundary tables, and draw_text's layout captured with the recording
// backend (widths and advances, the carried width for spaces and unknown characters,
// centring only for flag 1, scaling, corner order), one begin/end block per glyph, the
// glyph texture bound around it all.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "draw/glyph_text.h"
#include "draw/recording_backend.h"

namespace nedor {
namespace {

// Pins down the boundary tables returned by glyphs() and the quads draw_text makes from them. The
// 37 boundaries enclose 36 glyphs, the digits and then a to z, and glyph k lies between boundaries
// k and k + 1. The table tests compare against this copy of the boundaries. The layout test draws
// each text_case into a recording backend, checks the order of the calls, and then compares every
// corner with quads worked out by hand.
constexpr float kStripPixels[37] = {0,   44,  64,  97,   133,  170,  209,  249,  288,  322,  359, 401, 443,
                                    479, 520, 557, 585,  624,  666,  679,  692,  724,  737,  792, 834, 875,
                                    916, 956, 983, 1007, 1035, 1075, 1112, 1162, 1197, 1239, 1276};

// Texture u of a strip pixel boundary.
float u(float px) { return px / 1276.0f; }

// Texture values are compared exactly, not within a tolerance, so the table has to hold the same
// float quotient that u() computes.
TEST(GlyphTables, BoundariesInPixelsAndTextureUnits) {
    const glyph_tables& g = glyphs();
    ASSERT_EQ(g.glyph_pixel_x.size(), 37u);
    ASSERT_EQ(g.glyph_tex_u.size(), 37u);
    for (int k = 0; k < 37; ++k) {
        SCOPED_TRACE(testing::Message() << "boundary " << k);
        EXPECT_EQ(g.glyph_pixel_x[k], kStripPixels[k]);
        EXPECT_EQ(g.glyph_tex_u[k], u(kStripPixels[k]));
        if (k > 0) {
            EXPECT_GT(g.glyph_pixel_x[k], g.glyph_pixel_x[k - 1]);
        }
    }
    EXPECT_EQ(g.glyph_tex_u[0], 0.0f);
    EXPECT_EQ(g.glyph_tex_u[36], 1.0f);  // divided by the last boundary, not the strip width
    EXPECT_EQ(&glyphs(), &g);            // built once
}

TEST(GlyphTables, GlyphWidths) {
    // A few widths from the strip: the narrow i, j, l, the wide m and w, the last glyph z.
    const glyph_tables& g = glyphs();
    // Valid only for digits and lower-case letters; other characters would give a wrong index or
    // one outside the table.
    auto width = [&](char ch) {
        // Letters follow the ten digits: 'a' is glyph 10, between 359 and 401, so 42 wide. 'z' is
        // glyph 35 and uses the last boundary, 36.
        const int k = ch <= '9' ? ch - '0' : ch - 'a' + 10;
        return g.glyph_pixel_x[k + 1] - g.glyph_pixel_x[k];
    };
    EXPECT_EQ(width('0'), 44);
    EXPECT_EQ(width('1'), 20);
    EXPECT_EQ(width('9'), 37);
    EXPECT_EQ(width('a'), 42);
    EXPECT_EQ(width('i'), 13);
    EXPECT_EQ(width('j'), 13);
    EXPECT_EQ(width('l'), 13);
    EXPECT_EQ(width('m'), 55);
    EXPECT_EQ(width('w'), 50);
    EXPECT_EQ(width('z'), 37);
}

// The horizontal part of one expected glyph: its edges in the scene and the texture range between
// them. Top and bottom are the same for a whole text and stand in text_case.
struct glyph_quad {
    float left, right, u0, u1;
};

struct text_case {
    const char* name;
    std::string text;
    float x, y, scale;
    // An int and not a bool, because the value 2 is tested too and must not centre.
    int centred;
    // The bottom is y + 53 * scale: at y 20 and scale 0.5 that is 46.5. Cases without quads do not
    // use these two values.
    float top, bottom;
    std::vector<glyph_quad> quads;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of text_case.
// Failures then show the case's name.
void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

class DrawText : public testing::TestWithParam<text_case> {};

// Checks the calls around the glyphs first, then the number of quads, then each corner in drawing
// order.
TEST_P(DrawText, Layout) {
    const text_case& c = GetParam();
    recording_backend gl;
    draw_text(gl, c.text, c.x, c.y, c.scale, c.centred);

    // The texture is bound first and unbound last, once each, even when nothing is drawn.
    const auto& calls = gl.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().kind, call_kind::glyph_texture);
    EXPECT_EQ(calls.front().v[0], 1.0f);
    EXPECT_EQ(calls.back().kind, call_kind::glyph_texture);
    EXPECT_EQ(calls.back().v[0], 0.0f);
    int binds = 0, begins = 0, ends = 0;
    for (const draw_call& call : calls) {
        // Each comparison adds 0 or 1 to its counter.
        binds += call.kind == call_kind::glyph_texture;
        begins += call.kind == call_kind::begin_quads;
        ends += call.kind == call_kind::end_quads;
        EXPECT_NE(call.kind, call_kind::color);  // text takes the caller's colour
        EXPECT_NE(call.kind, call_kind::program);
        EXPECT_NE(call.kind, call_kind::blend);
    }
    // With the first call binding and the last unbinding, a total of two leaves no further texture
    // call between the glyphs.
    EXPECT_EQ(binds, 2);

    // One begin/end block per glyph.
    const std::vector<recorded_quad> got = gl.quads();
    // Must stop the test on a mismatch, since the loop below indexes c.quads by the number of
    // recorded quads.
    ASSERT_EQ(got.size(), c.quads.size());
    EXPECT_EQ(begins, static_cast<int>(c.quads.size()));
    EXPECT_EQ(ends, static_cast<int>(c.quads.size()));

    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "glyph " << i);
        const glyph_quad& q = c.quads[i];
        const recorded_vertex* v = got[i].corner;
        EXPECT_TRUE(got[i].glyph_texture);
        // (left, top), (left, bottom), (right, bottom), (right, top).
        const recorded_vertex want[4] = {
            {q.left, c.top, q.u0, 0, 0, 0, 0, 0},
            {q.left, c.bottom, q.u0, 1, 0, 0, 0, 0},
            {q.right, c.bottom, q.u1, 1, 0, 0, 0, 0},
            {q.right, c.top, q.u1, 0, 0, 0, 0, 0},
        };
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "corner " << k);
            EXPECT_FLOAT_EQ(v[k].x, want[k].x);
            EXPECT_FLOAT_EQ(v[k].y, want[k].y);
            // Texture coordinates must match exactly, so the cases write them with u() or as plain
            // 0 and 1. Positions are sums and products and are allowed rounding.
            EXPECT_EQ(v[k].s, want[k].s);
            EXPECT_EQ(v[k].t, want[k].t);
        }
    }
}

// The expected quads for n times the character '1': 20 wide plus a gap of 1, so each starts 21
// after the one before. For 100 of them the last runs from 2079 to 2099.
std::vector<glyph_quad> ones(int n) {
    std::vector<glyph_quad> out;
    for (int i = 0; i < n; ++i) out.push_back({21.0f * i, 21.0f * i + 20, u(44), u(64)});
    return out;
}

// A glyph advances by its scaled width plus a gap of 1 that is not scaled: "10" at scale 0.5 from
// x 10 covers 10 to 20, then 21 to 43. A space repeats the carried width: in "a b" the a ends at
// 42, the space takes 43 to 85, and b starts at 86. Centring "10", 65 wide, shifts it by 300 -
// 32.5 = 267.5, with x added on top. A leading space still pushes a centred text right: " 1"
// starts at 290 + 9 = 299. An unknown character gets a quad with u 0 on both sides.
INSTANTIATE_TEST_SUITE_P(
    GlyphText, DrawText,
    testing::Values(
        text_case{"one_zero", "10", 0, 0, 1, 0, 0, 53, {{0, 20, u(44), u(64)}, {21, 65, 0, u(44)}}},
        text_case{
            "one_zero_centred", "10", 0, 0, 1, 1, 0, 53, {{267.5f, 287.5f, u(44), u(64)}, {288.5f, 332.5f, 0, u(44)}}},
        text_case{"centred_x_is_an_offset",
                  "10",
                  10,
                  5,
                  1,
                  1,
                  5,
                  58,
                  {{277.5f, 297.5f, u(44), u(64)}, {298.5f, 342.5f, 0, u(44)}}},
        text_case{
            "centred_flag_2_does_not_centre", "10", 0, 0, 1, 2, 0, 53, {{0, 20, u(44), u(64)}, {21, 65, 0, u(44)}}},
        text_case{"space_advances_by_the_glyph_before",
                  "a b",
                  0,
                  0,
                  1,
                  0,
                  0,
                  53,
                  {{0, 42, u(359), u(401)}, {86, 128, u(401), u(443)}}},
        text_case{"two_spaces", "z  9", 0, 0, 1, 0, 0, 53, {{0, 37, u(1239), 1}, {114, 151, u(322), u(359)}}},
        text_case{"leading_space", " 1", 0, 0, 2, 0, 0, 106, {{33, 73, u(44), u(64)}}},  // 8 * 2 * 2 + 1
        text_case{"leading_space_centred", " 1", 0, 0, 1, 1, 0, 53, {{299, 319, u(44), u(64)}}},
        text_case{"unknown_first_uses_eight_times_scale", "A", 0, 0, 2, 0, 0, 106, {{0, 32, 0, 0}}},
        text_case{"unknown_after_a_glyph_carries_its_width",
                  "1A!2",
                  0,
                  0,
                  1,
                  0,
                  0,
                  53,
                  {{0, 20, u(44), u(64)}, {21, 41, 0, 0}, {42, 62, 0, 0}, {63, 96, u(64), u(97)}}},
        text_case{"bytes_outside_ascii_are_unknown", "\xc3\xa9", 0, 0, 1, 0, 0, 53, {{0, 8, 0, 0}, {9, 17, 0, 0}}},
        text_case{
            "last_glyph_reaches_u_one", "yz", 0, 0, 1, 0, 0, 53, {{0, 42, u(1197), u(1239)}, {43, 80, u(1239), 1}}},
        text_case{"scale_half", "10", 10, 20, 0.5f, 0, 20, 46.5f, {{10, 20, u(44), u(64)}, {21, 43, 0, u(44)}}},
        text_case{"empty", "", 0, 0, 1, 0, 0, 53, {}}, text_case{"empty_centred", "", 0, 0, 1, 1, 0, 53, {}},
        text_case{"only_spaces_centred", "   ", 0, 0, 1, 1, 0, 53, {}},
        text_case{"long_text_is_drawn_whole", std::string(100, '1'), 0, 0, 1, 0, 0, 53, ones(100)},
        text_case{"long_text_centred", std::string(100, '1'), 0, 0, 1, 1, 0, 53,
                  [] {
                      // Span 0 to 2099: offset 300 - 1049.5.
                      std::vector<glyph_quad> q = ones(100);
                      // The text is wider than the scene, so the shift is negative and the first
                      // glyphs start left of x 0. They are expected all the same, since draw_text
                      // does not drop them.
                      for (auto& g : q) {
                          g.left -= 749.5f;
                          g.right -= 749.5f;
                      }
                      return q;
                  }()}),
    [](const testing::TestParamInfo<text_case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nedor
