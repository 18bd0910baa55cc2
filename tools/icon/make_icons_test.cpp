// make_icons as a developer runs it: the icons in assets/icons/ are what the tool draws
// now, each one shows the linked tiles where and in the colours they belong, and every
// failure ends with one line on stderr and a non-zero exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/png_image.h"
#include "tool_run.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

using nedor::tools::run_result;

// Runs the tool with the given (shell-quoted) arguments.
run_result run_tool(const std::string& args) { return nedor::tools::run_tool(MAKE_ICONS, args, ICON_TEST_DIR); }

std::string icon_path(const std::string& folder, int size) {
    return folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/org.nedor.Nedor.png";
}

// Decodes a PNG file; a failure is a test failure with the reason.
nedor::decoded_image read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nedor::decoded_image image;
    std::string error;
    EXPECT_TRUE(nedor::decode_png(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
    return image;
}

// The icons the tool draws now, made once for the whole suite.
class MakeIcons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fresh_dir = std::string(ICON_TEST_DIR) + "/fresh_icons";
        std::filesystem::remove_all(fresh_dir);
        const std::string command = "'" + std::string(MAKE_ICONS) + "' '" + fresh_dir + "' 2>'" + fresh_dir + ".stderr'";
        const int raw = std::system(command.c_str());
        made_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(fresh_dir + ".stderr");
        made_stderr.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void SetUp() override {
        ASSERT_EQ(made_status, 0) << made_stderr;
        ASSERT_EQ(made_stderr, "");
    }

    static std::string fresh_dir;
    static int made_status;
    static std::string made_stderr;
};

std::string MakeIcons::fresh_dir;
int MakeIcons::made_status = -1;
std::string MakeIcons::made_stderr;

TEST_F(MakeIcons, TheCommittedIconsAreWhatTheToolDrawsNow) {
    // The same drawing on the same driver gives the same bytes; two levels of slack per
    // channel leave room for a driver that rounds a blend differently, not for a change
    // of the picture.
    constexpr int kSlack = 2;
    for (const int size : kSizes) {
        SCOPED_TRACE(testing::Message() << size << " x " << size);
        const nedor::decoded_image fresh = read_png(icon_path(fresh_dir, size));
        const nedor::decoded_image committed = read_png(icon_path(ICON_ASSET_DIR, size));
        ASSERT_EQ(fresh.width, size);
        ASSERT_EQ(fresh.height, size);
        ASSERT_EQ(committed.width, size);
        ASSERT_EQ(committed.height, size);
        int worst = 0;
        for (std::size_t i = 0; i < fresh.rgba.size(); ++i)
            worst = std::max(worst, std::abs(fresh.rgba[i] - committed.rgba[i]));
        EXPECT_LE(worst, kSlack) << "assets/icons/ is not what the tool draws now: regenerate it "
                                    "(tools/icon/README.md)";
    }
}

// Hue in degrees of an RGB colour, 0 to 360.
float hue_of(float r, float g, float b) {
    const float hi = std::max({r, g, b});
    const float chroma = hi - std::min({r, g, b});
    if (chroma <= 0) return 0;
    if (hi == r) return 60 * std::fmod((g - b) / chroma + 6, 6.0f);
    if (hi == g) return 60 * ((b - r) / chroma + 2);
    return 60 * ((r - g) / chroma + 4);
}

float hue_distance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

TEST_F(MakeIcons, EachSizeShowsThreeLinkedCyanTilesAndAnOrangeOne) {
    // The four tiles fill the square, one a quarter: cyan at the bottom left, bottom right
    // and top left, orange at the top right. A link light joins the bottom pair across
    // their shared edge, which shines nearly as much as a tile; the orange tile and its
    // cyan neighbour have no light between them, so their shared edge is dark.
    const float cyan_hue = hue_of(0.1f, 0.9f, 1.0f);
    const float orange_hue = hue_of(1.0f, 0.45f, 0.1f);
    struct place {
        const char* name;
        float x, y;  // fractions of the side, y down
        float hue;
    };
    const place tiles[] = {
        {"bottom left", 0.25f, 0.75f, cyan_hue},
        {"bottom right", 0.75f, 0.75f, cyan_hue},
        {"top left", 0.25f, 0.25f, cyan_hue},
        {"top right", 0.75f, 0.25f, orange_hue},
    };
    for (const int size : kSizes) {
        SCOPED_TRACE(testing::Message() << size << " x " << size);
        const nedor::decoded_image icon = read_png(icon_path(fresh_dir, size));
        ASSERT_EQ(icon.width, size);
        auto at = [&](float fx, float fy) {
            const int x = std::min(size - 1, static_cast<int>(fx * size));
            const int y = std::min(size - 1, static_cast<int>(fy * size));
            return &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        };
        // How much light a pixel gives: its brightest channel times its coverage.
        auto light = [&](float fx, float fy) {
            const unsigned char* p = at(fx, fy);
            return std::max({p[0], p[1], p[2]}) / 255.0f * p[3] / 255.0f;
        };
        for (const place& t : tiles) {
            SCOPED_TRACE(t.name);
            const unsigned char* p = at(t.x, t.y);
            EXPECT_GE(p[3], 240) << "the tile does not cover its place";
            EXPECT_LE(hue_distance(hue_of(p[0], p[1], p[2]), t.hue), 20.0f)
                << "colour " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        }
        // Across the shared edges: the darker of the two pixel columns either side of
        // the middle.
        auto across_middle = [&](float fy) {
            const float left = (size / 2 - 0.5f) / size, right = (size / 2 + 0.5f) / size;
            return std::min(light(left, fy), light(right, fy));
        };
        const float bottom_link = across_middle(0.75f);
        const float top_gap = across_middle(0.25f);
        EXPECT_GE(bottom_link, 0.6f * light(0.25f, 0.75f)) << "no link light between the bottom tiles";
        EXPECT_LT(top_gap, 0.8f * bottom_link) << "light between the orange tile and its cyan neighbour";
    }
}

TEST(MakeIconsFailure, FailsWithOneLineAndNonZeroStatus) {
    const std::string dir = ICON_TEST_DIR;
    const std::string a_file = dir + "/a_plain_file";
    std::ofstream(a_file) << "not a folder\n";
    struct failure_case {
        const char* name;
        std::string args;
        const char* expected_in_message;
    };
    const failure_case cases[] = {
        {"no arguments", "", "usage"},
        {"two arguments", "'" + dir + "/one' '" + dir + "/two'", "usage"},
        {"output is a file", "'" + a_file + "'", "cannot make the folder"},
        {"output inside a file", "'" + a_file + "/icons'", "cannot make the folder"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        nedor::tools::expect_one_line_failure(run_tool(c.args), c.expected_in_message);
    }
}

}  // namespace
