// The glyph strip as the web build carries it (base/glyph_coverage.h): the coverage made
// of the desktop's own strip and mipmap levels is, level by level and pixel by pixel,
// their alpha, which is all there is of them (every pixel white); what is not white, or
// not the strip's levels, is refused; and bytes that are not such a coverage are refused
// with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/embedded_data.h"
#include "base/glyph_coverage.h"
#include "base/mip_levels.h"
#include "base/png_image.h"

namespace nedor {
namespace {

decoded_image white(int width, int height, const std::vector<unsigned char>& alpha) {
    decoded_image image;
    image.width = width;
    image.height = height;
    for (const unsigned char a : alpha) image.rgba.insert(image.rgba.end(), {255, 255, 255, a});
    return image;
}

// A 3 x 2 strip and its one level, 1 x 1.
decoded_image small_strip() { return white(3, 2, {0, 17, 255, 119, 34, 0}); }
std::vector<decoded_image> small_levels() { return {white(1, 1, {68})}; }

std::vector<unsigned char> alpha_of(const decoded_image& image) {
    std::vector<unsigned char> alpha;
    for (std::size_t p = 3; p < image.rgba.size(); p += 4) alpha.push_back(image.rgba[p]);
    return alpha;
}

std::vector<unsigned char> bytes_of(const coverage_level& level) {
    return {level.alpha, level.alpha + static_cast<std::size_t>(level.width) * level.height};
}

decoded_image decoded(const char* name) {
    decoded_image image;
    const embedded_file* file = find_embedded(name);
    std::string error;
    EXPECT_NE(file, nullptr) << name << " is not built into the program";
    if (file != nullptr) {
        EXPECT_TRUE(decode_png(file->data, file->size, image, error)) << name << ": " << error;
    }
    return image;
}

TEST(GlyphCoverage, OfTheDesktopsStripIsItsAlphaLevelByLevel) {
    const decoded_image strip = decoded("drufe.png");
    const decoded_image atlas = decoded("drufe_mipmaps.png");
    std::vector<decoded_image> levels;
    std::string error;
    ASSERT_TRUE(split_mip_levels(atlas, strip.width, strip.height, levels, error)) << error;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(glyph_coverage_bytes(strip, levels, bytes, error)) << error;
    // A byte a pixel and a header: a quarter of the pixels' RGBA.
    std::size_t pixels = strip.rgba.size() / 4;
    for (const decoded_image& level : levels) pixels += level.rgba.size() / 4;
    EXPECT_EQ(bytes.size(), 15 + pixels);

    std::vector<coverage_level> read;
    ASSERT_TRUE(read_glyph_coverage(bytes.data(), bytes.size(), read, error)) << error;
    ASSERT_EQ(read.size(), levels.size() + 1);
    for (std::size_t k = 0; k < read.size(); ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        const decoded_image& expected = k == 0 ? strip : levels[k - 1];
        EXPECT_EQ(read[k].width, expected.width);
        EXPECT_EQ(read[k].height, expected.height);
        EXPECT_TRUE(bytes_of(read[k]) == alpha_of(expected));
    }
}

TEST(GlyphCoverage, ReadsBackWhatWasWritten) {
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(glyph_coverage_bytes(small_strip(), small_levels(), bytes, error)) << error;
    std::vector<coverage_level> read;
    ASSERT_TRUE(read_glyph_coverage(bytes.data(), bytes.size(), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].width, 3);
    EXPECT_EQ(read[0].height, 2);
    EXPECT_EQ(bytes_of(read[0]), alpha_of(small_strip()));
    EXPECT_EQ(read[1].width, 1);
    EXPECT_EQ(read[1].height, 1);
    EXPECT_EQ(bytes_of(read[1]), alpha_of(small_levels()[0]));
    // The levels stand in the bytes themselves: nothing is copied.
    EXPECT_EQ(read[0].alpha, bytes.data() + 15);
    EXPECT_EQ(read[1].alpha, bytes.data() + 15 + 6);
}

TEST(GlyphCoverage, RefusesWhatItWouldNotCarryWhole) {
    decoded_image grey_ink = small_strip();
    grey_ink.rgba[4 * 2 + 1] = 254;  // pixel (2, 0), opaque, no longer white
    decoded_image black_clear = small_strip();
    black_clear.rgba[4 * 5 + 0] = 0;  // pixel (2, 1), transparent black: filtered, it darkens its neighbours
    std::vector<decoded_image> grey_level = small_levels();
    grey_level[0].rgba[2] = 0;
    std::vector<decoded_image> level_too_large = {white(2, 1, {1, 2})};
    std::vector<decoded_image> a_level_too_many = {white(1, 1, {1}), white(1, 1, {1})};
    struct bad_case {
        const char* name;
        decoded_image strip;
        std::vector<decoded_image> levels;
        const char* reason;  // words the refusal must give
    };
    const bad_case cases[] = {
        {"a pixel of the strip not white", grey_ink, small_levels(), "the strip: the pixel at (2, 0) is not white"},
        {"a transparent pixel not white", black_clear, small_levels(), "the strip: the pixel at (2, 1) is not white"},
        {"a pixel of a level not white", small_strip(), grey_level, "level 1: the pixel at (0, 0) is not white"},
        {"a level of another size", small_strip(), level_too_large, "not those of a 3 x 2 strip"},
        {"a level too many", small_strip(), a_level_too_many, "not those of a 3 x 2 strip"},
        {"no levels", small_strip(), {}, "not those of a 3 x 2 strip"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes;
        std::string error;
        EXPECT_FALSE(glyph_coverage_bytes(c.strip, c.levels, bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(GlyphCoverage, RefusesBytesThatAreNotOneWithAReason) {
    std::vector<unsigned char> good;
    std::string made;
    ASSERT_TRUE(glyph_coverage_bytes(small_strip(), small_levels(), good, made)) << made;
    const std::vector<unsigned char> header(good.begin(), good.begin() + 15);
    std::vector<unsigned char> wrong_magic = good;
    wrong_magic[0] = 'N';
    std::vector<unsigned char> zero_width = good;
    for (int i = 7; i < 11; ++i) zero_width[i] = 0;
    // 65536 x 65536: 2^32 bytes, which a 32-bit count (the WebAssembly's) wraps to 0.
    std::vector<unsigned char> huge = header;
    for (int i = 7; i < 15; ++i) huge[i] = 0;
    huge[9] = 1;   // width 65536
    huge[13] = 1;  // height 65536
    std::vector<unsigned char> one_byte_more = good;
    one_byte_more.push_back(0);
    struct bad_case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;  // words the refusal must give
    };
    const bad_case cases[] = {
        {"nothing", {}, "no header"},
        {"the header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 10), "no header"},
        {"another file", wrong_magic, "no header"},
        {"zero width", zero_width, "bad size"},
        {"a size past any image", huge, "bad size"},
        {"the header alone", header, "15 bytes, 22 expected for 3 x 2 and its levels"},
        {"the last level cut short", std::vector<unsigned char>(good.begin(), good.end() - 1), "21 bytes, 22 expected"},
        {"a byte too many", one_byte_more, "23 bytes, 22 expected"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<coverage_level> levels;
        std::string error;
        EXPECT_FALSE(read_glyph_coverage(c.bytes.data(), c.bytes.size(), levels, error));
        EXPECT_TRUE(levels.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace nedor
