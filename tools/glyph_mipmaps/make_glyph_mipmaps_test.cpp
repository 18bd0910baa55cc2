// The mipmap levels built into the game are what the tool makes from the strip now (so
// after changing the strip, regenerate and commit assets/drufe_mipmaps.png), and every
// failure of the tool is one line and a non-zero status.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/mip_levels.h"
#include "base/png_image.h"
#include "tool_run.h"

namespace {

using namespace nedor;

// EXPECT_TRUE is used because gtest's ASSERT macros cannot return from a function that has a value
// to give. After a failed decode the caller therefore still gets an image and goes on.
decoded_image read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decoded_image image;
    std::string reason;
    EXPECT_TRUE(decode_png(bytes.data(), bytes.size(), image, reason)) << path << ": " << reason;
    return image;
}

tools::run_result run_tool(const std::string& args) {
    return tools::run_tool(MAKE_GLYPH_MIPMAPS, args, MIPMAPS_TEST_DIR);
}

// Compares decoded pixels, not the PNG files' bytes, so a difference in compression alone does not
// fail it.
TEST(MakeGlyphMipmaps, TheBuiltInLevelsAreWhatTheToolMakesNow) {
    const std::string out = std::string(MIPMAPS_TEST_DIR) + "/drufe_mipmaps.png";
    const tools::run_result r = run_tool(std::string("'") + GLYPH_STRIP + "' '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(r.stderr_text, "");
    const decoded_image made = read_png(out);
    const decoded_image committed = read_png(GLYPH_MIPMAPS);
    // The sizes are compared first, so that a strip of another size fails with its numbers and not
    // as a plain pixel mismatch.
    ASSERT_EQ(made.width, committed.width);
    ASSERT_EQ(made.height, committed.height);
    EXPECT_TRUE(made.rgba == committed.rgba)
        << "assets/drufe_mipmaps.png is not what the tool makes from assets/drufe.png: regenerate it";

    const decoded_image strip = read_png(GLYPH_STRIP);
    std::vector<decoded_image> levels;
    std::string error;
    ASSERT_TRUE(split_mip_levels(committed, strip.width, strip.height, levels, error)) << error;
    // Each side halves rounding down and stops at 1: widths 638, 319, 159, 79, 39, 19, 9, 4, 2, 1,
    // while the height reaches 1 at the fifth level, 39 x 1.
    EXPECT_EQ(levels.size(), 10u) << "1277 x 53 halves down to 1 x 1 in ten levels";
    // Steps through RGBA pixels and leaves out the alpha at i + 3, which is free to vary. ASSERT
    // stops at the first bad pixel instead of reporting thousands.
    for (const decoded_image& level : levels)
        for (std::size_t i = 0; i < level.rgba.size(); i += 4)
            ASSERT_TRUE(level.rgba[i] == 255 && level.rgba[i + 1] == 255 && level.rgba[i + 2] == 255)
                << "a level of a white strip is white where it has any colour";
}

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores.
struct failure_case {
    const char* name;
    const char* args;
};

class MakeGlyphMipmapsFails : public testing::TestWithParam<failure_case> {};

TEST_P(MakeGlyphMipmapsFails, WithOneLineAndANonZeroStatus) {
    tools::expect_one_line_failure(run_tool(GetParam().args));
}

// The first case ends at the usage text with status 2, and the next two fail reading the strip,
// before any OpenGL context is made. The last goes through the whole run and fails only when the
// PNG is written.
INSTANTIATE_TEST_SUITE_P(Cases, MakeGlyphMipmapsFails,
                         testing::Values(failure_case{"no_arguments", ""},
                                         failure_case{"missing_strip", "/nonexistent/strip.png /tmp/out.png"},
                                         failure_case{"not_a_png", "/etc/hostname /tmp/out.png"},
                                         failure_case{"unwritable_output",
                                                      "'" GLYPH_STRIP "' /nonexistent/dir/out.png"}),
                         [](const testing::TestParamInfo<failure_case>& p) { return std::string(p.param.name); });

}  // namespace
