// make_icons as a developer runs it: the icons in assets/icons/ (the desktop's and the
// web's) are what the tool draws now, each one shows the linked tiles where and in the
// colours they belong, the transparent ones are clear around the tiles, the opaque ones
// are painted all over with the sky's colour, the maskable ones keep every tile inside the
// circle a phone never crops, and every failure ends with one line on stderr and a
// non-zero exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What an icon looks like around its tiles.
enum class look {
    transparent,  // the desktop's and the web's plain icons: clear around the tiles
    maskable,     // opaque sky all over, every tile inside the circle of radius 0.4 x side
    touch,        // opaque sky all over, the tiles clear of the rounded corners
};

struct icon_case {
    const char* path;  // under the output folder
    int size;
    look kind;
    float span;  // how much of the side the tiles' square takes, about the centre
};

// The maskable icons' square has its corners inside the safe zone's circle, so it takes at
// most 0.8 / sqrt 2 = 0.57 of the side; the tool leaves the shadows some room too.
constexpr icon_case kIcons[] = {
    {"16x16/org.nedor.Nedor.png", 16, look::transparent, 1},
    {"24x24/org.nedor.Nedor.png", 24, look::transparent, 1},
    {"32x32/org.nedor.Nedor.png", 32, look::transparent, 1},
    {"48x48/org.nedor.Nedor.png", 48, look::transparent, 1},
    {"64x64/org.nedor.Nedor.png", 64, look::transparent, 1},
    {"128x128/org.nedor.Nedor.png", 128, look::transparent, 1},
    {"256x256/org.nedor.Nedor.png", 256, look::transparent, 1},
    {"web/nedor-32.png", 32, look::transparent, 1},
    {"web/nedor-192.png", 192, look::transparent, 1},
    {"web/nedor-512.png", 512, look::transparent, 1},
    {"web/nedor-maskable-192.png", 192, look::maskable, 0.52f},
    {"web/nedor-maskable-512.png", 512, look::maskable, 0.52f},
    {"web/nedor-touch-180.png", 180, look::touch, 0.8f},
};

// The sky's top colour, where the game's background gradient starts: the colour under the
// opaque icons, in levels of 0 to 255.
constexpr float kSky[3] = {0.2f * 255, 0.3f * 255, 0.5f * 255};

// How far a channel of an opaque icon may stray from the sky's colour and still be sky.
constexpr float kFewLevels = 4;

using nedor::tools::run_result;

// Runs the tool with the given (shell-quoted) arguments.
run_result run_tool(const std::string& args) { return nedor::tools::run_tool(MAKE_ICONS, args, ICON_TEST_DIR); }

std::string icon_path(const std::string& folder, const icon_case& icon) { return folder + "/" + icon.path; }

// Decodes a PNG file; a failure is a test failure with the reason.
nedor::decoded_image read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nedor::decoded_image image;
    std::string error;
    EXPECT_TRUE(nedor::decode_png(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
    return image;
}

// The icons the tool draws now, made once for the whole suite, in a folder of this
// process's own: CTest runs each test as a process of its own, side by side.
class MakeIcons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fresh_dir = std::string(ICON_TEST_DIR) + "/fresh_icons-" + std::to_string(getpid());
        std::filesystem::remove_all(fresh_dir);
        const std::string command =
            "'" + std::string(MAKE_ICONS) + "' '" + fresh_dir + "' 2>'" + fresh_dir + ".stderr'";
        const int raw = std::system(command.c_str());
        made_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(fresh_dir + ".stderr");
        made_stderr.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void TearDownTestSuite() {
        std::filesystem::remove_all(fresh_dir);
        std::filesystem::remove(fresh_dir + ".stderr");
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
    for (const icon_case& icon : kIcons) {
        SCOPED_TRACE(icon.path);
        const int size = icon.size;
        const nedor::decoded_image fresh = read_png(icon_path(fresh_dir, icon));
        const nedor::decoded_image committed = read_png(icon_path(ICON_ASSET_DIR, icon));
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

TEST_F(MakeIcons, EachIconShowsThreeLinkedCyanTilesAndAnOrangeOne) {
    // The four tiles fill their square, one a quarter: cyan at the bottom left, bottom
    // right and top left, orange at the top right. A link light joins the bottom pair
    // across their shared edge, which shines nearly as much as a tile; the orange tile and
    // its cyan neighbour have no light between them, so their shared edge is dark.
    const float cyan_hue = hue_of(0.1f, 0.9f, 1.0f);
    const float orange_hue = hue_of(1.0f, 0.45f, 0.1f);
    struct place {
        const char* name;
        float x, y;  // fractions of the tiles' square, y down
        float hue;
    };
    const place tiles[] = {
        {"bottom left", 0.25f, 0.75f, cyan_hue},
        {"bottom right", 0.75f, 0.75f, cyan_hue},
        {"top left", 0.25f, 0.25f, cyan_hue},
        {"top right", 0.75f, 0.25f, orange_hue},
    };
    for (const icon_case& c : kIcons) {
        SCOPED_TRACE(c.path);
        const int size = c.size;
        const nedor::decoded_image icon = read_png(icon_path(fresh_dir, c));
        ASSERT_EQ(icon.width, size);
        // The pixel at a place of the tiles' square.
        auto at = [&](float fx, float fy) {
            const int x = std::min(size - 1, static_cast<int>((0.5f + (fx - 0.5f) * c.span) * size));
            const int y = std::min(size - 1, static_cast<int>((0.5f + (fy - 0.5f) * c.span) * size));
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
            const float left = 0.5f - 0.5f / size / c.span, right = 0.5f + 0.5f / size / c.span;
            return std::min(light(left, fy), light(right, fy));
        };
        const float bottom_link = across_middle(0.75f);
        const float top_gap = across_middle(0.25f);
        EXPECT_GE(bottom_link, 0.6f * light(0.25f, 0.75f)) << "no link light between the bottom tiles";
        EXPECT_LT(top_gap, 0.8f * bottom_link) << "light between the orange tile and its cyan neighbour";
    }
}

// Whether a pixel's colour is the sky's, within a few levels a channel.
bool is_sky(const unsigned char* p) {
    for (int c = 0; c < 3; ++c)
        if (std::fabs(p[c] - kSky[c]) > kFewLevels) return false;
    return true;
}

TEST_F(MakeIcons, TheTransparentIconsAreClearAroundTheTiles) {
    // The corners lie outside every tile. Nothing reaches the top ones; the shadows fall
    // down and to the left, so the bottom ones may show their faint tails (most at 16
    // pixels, where a corner pixel covers the most).
    constexpr int kFaintShadow = 48;
    struct corner {
        const char* name;
        bool right, bottom;
        int most_alpha;
    };
    const corner corners[] = {
        {"top left", false, false, 0},
        {"top right", true, false, 0},
        {"bottom left", false, true, kFaintShadow},
        {"bottom right", true, true, kFaintShadow},
    };
    for (const icon_case& c : kIcons) {
        if (c.kind != look::transparent) continue;
        SCOPED_TRACE(c.path);
        const nedor::decoded_image icon = read_png(icon_path(fresh_dir, c));
        ASSERT_EQ(icon.width, c.size);
        ASSERT_EQ(icon.height, c.size);
        for (const corner& k : corners) {
            const int x = k.right ? c.size - 1 : 0, y = k.bottom ? c.size - 1 : 0;
            EXPECT_LE(icon.rgba[(static_cast<std::size_t>(y) * c.size + x) * 4 + 3], k.most_alpha) << k.name;
        }
    }
}

TEST_F(MakeIcons, TheOpaqueIconsArePaintedAllOverWithTheSky) {
    // A home screen shows every pixel of these: none may be see-through, and what lies
    // around the tiles (the corners, outside every tile and shadow) is the sky's colour.
    for (const icon_case& c : kIcons) {
        if (c.kind == look::transparent) continue;
        SCOPED_TRACE(c.path);
        const nedor::decoded_image icon = read_png(icon_path(fresh_dir, c));
        ASSERT_EQ(icon.width, c.size);
        ASSERT_EQ(icon.height, c.size);
        int least_alpha = 255;
        for (std::size_t i = 3; i < icon.rgba.size(); i += 4) least_alpha = std::min<int>(least_alpha, icon.rgba[i]);
        EXPECT_EQ(least_alpha, 255) << "a pixel is not opaque";
        const int last = c.size - 1;
        const int corners[][2] = {{0, 0}, {last, 0}, {0, last}, {last, last}};
        for (const auto& corner : corners) {
            const unsigned char* p = &icon.rgba[(static_cast<std::size_t>(corner[1]) * c.size + corner[0]) * 4];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(p[ch], kSky[ch], 1) << "corner " << corner[0] << "," << corner[1] << " channel " << ch;
        }
    }
}

TEST_F(MakeIcons, TheMaskableIconsKeepEveryTileInsideTheSafeZone) {
    // A phone crops a maskable icon to a circle, a squircle or a rounded square; only the
    // centred circle of radius 0.4 x side is always kept. Every pixel that is not sky
    // (tiles, halos, links, shadows) lies wholly inside it. And the tiles use that circle:
    // they reach past radius 0.3 x side, not huddled in the middle.
    for (const icon_case& c : kIcons) {
        if (c.kind != look::maskable) continue;
        SCOPED_TRACE(c.path);
        const nedor::decoded_image icon = read_png(icon_path(fresh_dir, c));
        ASSERT_EQ(icon.width, c.size);
        ASSERT_EQ(icon.height, c.size);
        const float centre = 0.5f * c.size;
        const float safe = 0.4f * c.size;
        float farthest = 0;  // of the far corners of the pixels that are not sky
        int outside = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                if (is_sky(&icon.rgba[(static_cast<std::size_t>(y) * c.size + x) * 4])) continue;
                const float dx = std::max(std::fabs(x - centre), std::fabs(x + 1 - centre));
                const float dy = std::max(std::fabs(y - centre), std::fabs(y + 1 - centre));
                const float reach = std::hypot(dx, dy);
                farthest = std::max(farthest, reach);
                if (reach > safe && outside++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is not sky and lies " << reach / c.size
                                  << " x side from the centre";
            }
        EXPECT_EQ(outside, 0) << "pixels that are not sky outside the safe zone";
        EXPECT_GT(farthest, 0.3f * c.size) << "the tiles are huddled in the middle";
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
