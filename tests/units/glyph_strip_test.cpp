// The glyph strip built into the game, and the PNG decoder that opens it.
//
// The strip must keep the format the text drawing relies on: 1277 x 53, white pixels
// whose alpha alone carries 36 anti-aliased glyphs, each strictly inside its box of the
// boundary table, with an empty column at every boundary so that a quad cut at the
// boundaries never shows a sliver of the neighbouring glyph. And text must read evenly:
// laid out as draw_text lays it, the ink of any two neighbouring glyphs stands the same
// distance apart.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/embedded_data.h"
#include "base/png_image.h"
#include "draw/glyph_text.h"
#include "draw/recording_backend.h"

namespace {

using nedor::decode_png;
using nedor::decoded_image;

// Where a glyph's ink reaches across, in strip pixels (column x spans x to x + 1).
struct ink_span {
    float left, right;
};

class GlyphStrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        file = nedor::find_embedded("drufe.png");
        if (file) decoded_ok = decode_png(file->data, file->size, strip, decode_error);
    }

    void SetUp() override {
        ASSERT_NE(file, nullptr) << "drufe.png is not built into the program";
        ASSERT_TRUE(decoded_ok) << decode_error;
        ASSERT_EQ(strip.width, nedor::GLYPH_STRIP_WIDTH);
        ASSERT_EQ(strip.height, nedor::GLYPH_STRIP_HEIGHT);
        ASSERT_EQ(strip.rgba.size(), static_cast<std::size_t>(strip.width) * strip.height * 4);
    }

    static int alpha(int x, int y) { return strip.rgba[(static_cast<std::size_t>(y) * strip.width + x) * 4 + 3]; }

    static int column_peak(int x) {
        int peak = 0;
        for (int y = 0; y < strip.height; ++y) peak = std::max(peak, alpha(x, y));
        return peak;
    }

    static int boundary(int k) { return static_cast<int>(nedor::glyphs().glyph_pixel_x[k]); }

    // Lowest (largest y) and highest row holding ink in glyph k's box; -1 when empty.
    static int lowest_ink_row(int k) {
        for (int y = strip.height - 1; y >= 0; --y)
            for (int x = boundary(k) + 1; x < boundary(k + 1); ++x)
                if (alpha(x, y) > 0) return y;
        return -1;
    }
    static int highest_ink_row(int k) {
        for (int y = 0; y < strip.height; ++y)
            for (int x = boundary(k) + 1; x < boundary(k + 1); ++x)
                if (alpha(x, y) > 0) return y;
        return -1;
    }

    static int glyph_index(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

    // The reach of glyph k's ink: in every row the outermost inked pixel's coverage tells
    // how far into that pixel the outline's edge lies; the glyph reaches as far as its
    // widest row.
    static ink_span ink_of(int k) {
        ink_span span{1e9f, -1e9f};
        for (int y = 0; y < strip.height; ++y) {
            int first = -1, last = -1;
            for (int x = boundary(k) + 1; x < boundary(k + 1); ++x)
                if (alpha(x, y) > 0) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 0) continue;
            span.left = std::min(span.left, first + 1 - alpha(first, y) / 255.0f);
            span.right = std::max(span.right, last + alpha(last, y) / 255.0f);
        }
        return span;
    }

    static const nedor::embedded_file* file;
    static bool decoded_ok;
    static decoded_image strip;
    static std::string decode_error;
};

const nedor::embedded_file* GlyphStrip::file = nullptr;
bool GlyphStrip::decoded_ok = false;
decoded_image GlyphStrip::strip;
std::string GlyphStrip::decode_error;

TEST_F(GlyphStrip, BoxesTileTheWholeStrip) {
    // Every column is either a boundary or inside exactly one box, so "ink only inside
    // its own box" is the same as "no ink on a boundary column".
    EXPECT_EQ(boundary(0), 0);
    EXPECT_EQ(boundary(nedor::GLYPH_COUNT), strip.width - 1);
    for (int k = 0; k < nedor::GLYPH_COUNT; ++k) EXPECT_LT(boundary(k) + 1, boundary(k + 1)) << "glyph " << k;
}

TEST_F(GlyphStrip, EveryPixelIsWhite) {
    // Transparent pixels too: filtering blends neighbouring texels, and a dark
    // transparent texel would leave a grey fringe around the glyphs.
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.width; ++x) {
            const unsigned char* p = &strip.rgba[(static_cast<std::size_t>(y) * strip.width + x) * 4];
            ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255)
                << "pixel (" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        }
}

TEST_F(GlyphStrip, AlphaUsesTheSixteenLevelsAndIsAntiAliased) {
    std::set<int> levels;
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.width; ++x) {
            ASSERT_EQ(alpha(x, y) % 17, 0) << "alpha " << alpha(x, y) << " at (" << x << ", " << y << ")";
            levels.insert(alpha(x, y));
        }
    EXPECT_TRUE(levels.count(0)) << "no transparent pixel";
    EXPECT_TRUE(levels.count(255)) << "no opaque pixel";
    EXPECT_GE(levels.size(), 10u) << "edges are not anti-aliased";
}

TEST_F(GlyphStrip, EveryBoundaryColumnIsTransparent) {
    for (int k = 0; k <= nedor::GLYPH_COUNT; ++k)
        EXPECT_EQ(column_peak(boundary(k)), 0) << "ink on the boundary column x = " << boundary(k);
}

TEST_F(GlyphStrip, EveryGlyphHasSolidInkInItsBox) {
    for (int k = 0; k < nedor::GLYPH_COUNT; ++k) {
        int peak = 0;
        int solid = 0;
        for (int x = boundary(k) + 1; x < boundary(k + 1); ++x)
            for (int y = 0; y < strip.height; ++y) {
                peak = std::max(peak, alpha(x, y));
                solid += alpha(x, y) == 255;
            }
        EXPECT_EQ(peak, 255) << "glyph " << k << " has no opaque pixel";
        // Even the thin i, j and l have a full-height stroke of several opaque pixels.
        EXPECT_GE(solid, 60) << "glyph " << k << " is faint";
    }
}

TEST_F(GlyphStrip, GlyphsStandUprightOnOneBaseline) {
    // Glyphs without descenders end on a common baseline (round bottoms may overshoot
    // it by a pixel); the descenders reach clearly below it, and the digits and
    // ascenders clearly above the small letters.
    std::vector<int> bottoms;
    for (char c : std::string("0123456789abcdefhiklmnorstuvwxz")) bottoms.push_back(lowest_ink_row(glyph_index(c)));
    const auto [low, high] = std::minmax_element(bottoms.begin(), bottoms.end());
    EXPECT_LE(*high - *low, 2) << "glyphs without descenders do not share a baseline";
    for (char c : std::string("gjpqy"))
        EXPECT_GE(lowest_ink_row(glyph_index(c)), *high + 6) << "descender of '" << c << "'";
    const int x_height_top = highest_ink_row(glyph_index('x'));
    for (char c : std::string("0123456789bdfhkl"))
        EXPECT_LE(highest_ink_row(glyph_index(c)), x_height_top - 6) << "ascender of '" << c << "'";
}

TEST_F(GlyphStrip, EveryBoundaryHasAClearColumnOnEachSide) {
    // Linear filtering reads a texel beyond the quad's edge; with a clear column on both
    // sides of every boundary, that texel is never ink of the glyph next door.
    for (int k = 0; k < nedor::GLYPH_COUNT; ++k) {
        SCOPED_TRACE(testing::Message() << "glyph " << k);
        EXPECT_EQ(column_peak(boundary(k) + 1), 0) << "ink right after the left boundary";
        EXPECT_EQ(column_peak(boundary(k + 1) - 1), 0) << "ink right before the right boundary";
    }
}

TEST_F(GlyphStrip, NeighboursInRunningTextStandEvenlyApart) {
    // Every pair of digits (the score, the level, the high scores and the pop-ups) and the
    // words of the title and the game-over line, at every scale the game draws text. The
    // gap between two neighbours is measured on the screen, from draw_text's quads and
    // texture coordinates: strip pixel p lies at u = p / 1277 of the texture (the table's
    // coordinates divide by 1276, so this is not quite the box's own pixel).
    //
    // Tolerance: at one scale, the widest and the narrowest gap differ by at most half a
    // pixel times the scale (measured: 0.2). The rest is the glyphs' anti-aliased edges,
    // read back from 16 alpha levels.
    std::vector<std::string> texts;
    for (char a = '0'; a <= '9'; ++a)
        for (char b = '0'; b <= '9'; ++b) texts.push_back(std::string{a, b});
    texts.push_back("ned r");
    texts.push_back("game over");

    for (const float scale : {0.6f, 0.7f, 1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        struct gap {
            float size;
            std::string where;
        };
        std::vector<gap> gaps;
        for (const std::string& text : texts) {
            nedor::recording_backend gl;
            nedor::draw_text(gl, text, 0, 0, scale, 0);
            const std::vector<nedor::recorded_quad> quads = gl.quads();
            std::string glyph_chars;
            for (char c : text)
                if (c != ' ') glyph_chars += c;
            ASSERT_EQ(quads.size(), glyph_chars.size()) << text;
            // Screen x of each glyph's ink.
            std::vector<ink_span> on_screen;
            for (std::size_t i = 0; i < quads.size(); ++i) {
                const nedor::recorded_vertex& lt = quads[i].corner[0];
                const nedor::recorded_vertex& rb = quads[i].corner[2];
                const ink_span ink = ink_of(glyph_index(glyph_chars[i]));
                auto screen_x = [&](float p) {
                    const float u = p / nedor::GLYPH_STRIP_WIDTH;
                    return lt.x + (u - lt.s) / (rb.s - lt.s) * (rb.x - lt.x);
                };
                on_screen.push_back({screen_x(ink.left), screen_x(ink.right)});
            }
            for (std::size_t i = 0, j = 0; i + 1 < text.size(); ++i) {
                if (text[i] == ' ') continue;
                if (text[i + 1] != ' ') gaps.push_back({on_screen[j + 1].left - on_screen[j].right, text.substr(i, 2)});
                ++j;
            }
        }
        ASSERT_EQ(gaps.size(), 100u + 2 + 6);  // digit pairs, "ne" "ed", "ga" "am" "me" "ov" "ve" "er"
        const auto [narrowest, widest] =
            std::minmax_element(gaps.begin(), gaps.end(), [](const gap& a, const gap& b) { return a.size < b.size; });
        EXPECT_LE(widest->size - narrowest->size, 0.5f * scale)
            << "gaps range from " << narrowest->size << " px (\"" << narrowest->where << "\") to " << widest->size
            << " px (\"" << widest->where << "\")";
        EXPECT_GT(narrowest->size, 1.0f) << "\"" << narrowest->where << "\": neighbours nearly touch";
    }
}

// A small PNG encoded in memory by libpng itself.
std::vector<unsigned char> encode_png(int width, int height, png_uint_32 format,
                                      const std::vector<unsigned char>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr)) << image.message;
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) << image.message;
    out.resize(size);
    return out;
}

TEST(DecodePng, KeepsRowOrderChannelsAndTransparentColour) {
    // 2 x 2 RGBA: a transparent pixel keeps its colour, rows come top row first.
    const std::vector<unsigned char> pixels = {10, 20, 30, 255, 200, 100, 50,  0,  //
                                               1,  2,  3,  17,  255, 255, 255, 128};
    const std::vector<unsigned char> png = encode_png(2, 2, PNG_FORMAT_RGBA, pixels);
    decoded_image out;
    std::string error;
    ASSERT_TRUE(decode_png(png.data(), png.size(), out, error)) << error;
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.rgba, pixels);
}

TEST(DecodePng, ExpandsOtherColourTypesToRgba) {
    struct format_case {
        const char* name;
        png_uint_32 format;
        std::vector<unsigned char> source;
        std::vector<unsigned char> rgba;
    };
    const format_case cases[] = {
        {"grey", PNG_FORMAT_GRAY, {0, 200, 77}, {0, 0, 0, 255, 200, 200, 200, 255, 77, 77, 77, 255}},
        {"grey and alpha", PNG_FORMAT_GA, {90, 0, 255, 34, 5, 255}, {90, 90, 90, 0, 255, 255, 255, 34, 5, 5, 5, 255}},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}},
    };
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> png = encode_png(3, 1, c.format, c.source);
        decoded_image out;
        std::string error;
        ASSERT_TRUE(decode_png(png.data(), png.size(), out, error)) << error;
        EXPECT_EQ(out.width, 3);
        EXPECT_EQ(out.height, 1);
        EXPECT_EQ(out.rgba, c.rgba);
    }
}

// The real strip with its header patched to claim another size (the IHDR checksum is
// recomputed, so only the size itself is wrong).
std::vector<unsigned char> with_claimed_size(std::vector<unsigned char> png, png_uint_32 width, png_uint_32 height) {
    // Signature (8), chunk length (4), "IHDR" (4), then width and height big-endian.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[12], 4 + 13);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return png;
}

// Offset just past the last pixel-data (IDAT) chunk, checksum included; 0 when there is none.
std::size_t end_of_pixel_data(const std::vector<unsigned char>& png) {
    std::size_t end = 0;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length =
            (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        const std::size_t next = at + 12 + length;
        if (next > png.size()) break;
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) end = next;
        at = next;
    }
    return end;
}

TEST(DecodePng, RejectsBadInputWithAReason) {
    const nedor::embedded_file* file = nedor::find_embedded("drufe.png");
    ASSERT_NE(file, nullptr);
    const std::vector<unsigned char> real(file->data, file->data + file->size);
    ASSERT_GT(real.size(), 200u);
    ASSERT_GT(end_of_pixel_data(real), 100u);

    std::vector<unsigned char> garbage(500);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 37 + 11);
    std::vector<unsigned char> signature_then_garbage(real.begin(), real.begin() + 8);
    signature_then_garbage.insert(signature_then_garbage.end(), garbage.begin(), garbage.end());
    std::vector<unsigned char> damaged_pixels = real;
    for (std::size_t i = real.size() / 2; i < real.size() / 2 + 64; ++i) damaged_pixels[i] ^= 0x5a;

    struct bad_case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const bad_case cases[] = {
        {"empty input", {}},
        {"garbage bytes", garbage},
        {"signature only", std::vector<unsigned char>(real.begin(), real.begin() + 8)},
        {"signature then garbage", signature_then_garbage},
        {"cut inside the header", std::vector<unsigned char>(real.begin(), real.begin() + 20)},
        {"cut after the header", std::vector<unsigned char>(real.begin(), real.begin() + 40)},
        {"cut in half", std::vector<unsigned char>(real.begin(), real.begin() + real.size() / 2)},
        {"last pixel chunk cut short",
         std::vector<unsigned char>(real.begin(), real.begin() + end_of_pixel_data(real) - 2)},
        {"damaged pixel data", damaged_pixels},
        {"header claims a huge image", with_claimed_size(real, 200000, 200000)},
        {"header claims zero width", with_claimed_size(real, 0, 53)},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        decoded_image out;
        std::string error;
        EXPECT_FALSE(decode_png(c.bytes.data(), c.bytes.size(), out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(DecodePng, NullDataIsRejected) {
    decoded_image out;
    std::string error;
    EXPECT_FALSE(decode_png(nullptr, 0, out, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
