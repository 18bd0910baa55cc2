// make_glyph_strip as a developer runs it: the built-in strip is exactly what the tool
// makes from the font, and every failure ends with one line on stderr and a non-zero
// exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/embedded_data.h"
#include "base/png_image.h"
#include "tool_run.h"

namespace {

using nedor::tools::run_result;

// Runs the tool with the given (shell-quoted) arguments.
run_result run_tool(const std::string& args) { return nedor::tools::run_tool(MAKE_GLYPH_STRIP, args, GLYPH_TEST_DIR); }

// A missing file gives an empty vector, not an error; the caller's decode then fails.
std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MakeGlyphStrip, RegeneratesTheBuiltInStrip) {
    // Checked first, so a machine without the font gets the package's name instead of a failure of
    // the tool.
    ASSERT_TRUE(std::ifstream(GLYPH_FONT).good()) << GLYPH_FONT << " is missing (Debian package fonts-comfortaa)";
    const std::string out_path = std::string(GLYPH_TEST_DIR) + "/regenerated_strip.png";
    // Removes what an earlier run left, so the picture read below can only come from this run.
    std::remove(out_path.c_str());

    const run_result r = run_tool("'" + std::string(GLYPH_FONT) + "' '" + out_path + "'");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(r.stderr_text, "");

    const std::vector<unsigned char> made = read_file(out_path);
    nedor::decoded_image fresh, built_in;
    std::string error;
    ASSERT_TRUE(nedor::decode_png(made.data(), made.size(), fresh, error)) << error;
    // This side of the comparison is the copy embedded in the program, not the file in the assets
    // folder, so a changed asset counts only after a rebuild.
    const nedor::embedded_file* file = nedor::find_embedded("drufe.png");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(nedor::decode_png(file->data, file->size, built_in, error)) << error;

    // These checks don't stop the test, so a wrong size and wrong pixels are reported together.
    EXPECT_EQ(fresh.width, built_in.width);
    EXPECT_EQ(fresh.height, built_in.height);
    EXPECT_TRUE(fresh.rgba == built_in.rgba)
        << "assets/drufe.png is not what the tool makes now: regenerate it (tools/glyph_strip/README.md)";
}

TEST(MakeGlyphStrip, FailsWithOneLineAndNonZeroStatus) {
    const std::string dir = GLYPH_TEST_DIR;
    const std::string font = GLYPH_FONT;
    // An existing, readable text file, so the run gets past reading and fails when FreeType opens
    // the bytes.
    const std::string not_a_font = std::string(GLYPH_SOURCE_DIR) + "/README.md";
    const std::string out = dir + "/failure_case.png";
    struct failure_case {
        const char* name;
        std::string args;
        // Text the error line must contain, which ties each case to its own cause and not just to
        // some failure.
        const char* expected_in_message;
    };
    // The tool prints its usage unless it gets two arguments. A directory can be opened for
    // reading on Linux, and only the first read fails, hence "Is a directory" there. Both output
    // cases render the whole strip before the write fails, so they need the real font.
    const failure_case cases[] = {
        {"no arguments", "", "usage"},
        {"one argument", "'" + font + "'", "usage"},
        {"missing font", "'" + dir + "/no_such_font.ttf' '" + out + "'", "no_such_font.ttf"},
        {"a directory as the font", "'" + dir + "' '" + out + "'", "Is a directory"},
        {"a text file as the font", "'" + not_a_font + "' '" + out + "'", "not a font"},
        {"output in a missing directory", "'" + font + "' '" + dir + "/no_such_dir/strip.png'", "cannot write"},
        {"output is a directory", "'" + font + "' '" + dir + "'", "cannot write"},
    };
    // All cases share one call, so the trace names the one that failed. A fatal failure inside the
    // helper leaves only the helper, and the remaining cases still run.
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        nedor::tools::expect_one_line_failure(run_tool(c.args), c.expected_in_message);
    }
}

}  // namespace
