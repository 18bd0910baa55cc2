// A full board in one real frame. The rules fill the board headless, as a new game does,
// until all 117 tiles rest in their cells; then the OpenGL backend draws one frame of that
// state (background, shadows, tiles, meter, glow, text) and the picture is read back.
// Every tile's centre must show the hue of its palette colour, and the gap between two
// neighbours of different colours must be darker than both centres: the round lights
// stand apart, and only a link light bridges a gap. The picture is also written to
// board_picture.png in the working directory (the build's tests/ directory under ctest)
// for a person to look at.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/headless_game.h"
#include "game/levels.h"
#include "game/title.h"
#include "gl_context.h"
#include "desktop/opengl/gl_backend.h"
#include "values/constants.h"

namespace nedor::test {
namespace {

constexpr const char* kPictureFile = "board_picture.png";

// Hue in degrees, 0 to 360, of an RGB colour; negative for a grey, which has none.
float hue_of(float r, float g, float b) {
    const float hi = std::max({r, g, b});
    const float lo = std::min({r, g, b});
    const float chroma = hi - lo;
    if (chroma < 1e-4f) return -1;
    float h;
    if (hi == r)
        h = 60 * std::fmod((g - b) / chroma + 6, 6.0f);
    else if (hi == g)
        h = 60 * ((b - r) / chroma + 2);
    else
        h = 60 * ((r - g) / chroma + 4);
    return h;
}

float hue_distance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// The colour numbers that level 1 drops: every tile of the first refill has one of them.
constexpr int kFirstColour = 1, kLastColour = 3;

// Of the level's colours, the one whose hue lies nearest to the pixel's.
int nearest_colour(const rgb& pixel) {
    const float h = hue_of(pixel.r, pixel.g, pixel.b);
    int best = 0;
    float best_distance = 1000;
    for (int n = kFirstColour; n <= kLastColour; ++n) {
        const color& c = palette[n];
        const float d = hue_distance(h, hue_of(c.r, c.g, c.b));
        if (d < best_distance) {
            best_distance = d;
            best = n;
        }
    }
    return best;
}

const char* colour_name(int n) {
    switch (n) {
        case 1: return "BLUE";
        case 2: return "CYAN";
        case 3: return "PURPLE";
        default: return "another colour";
    }
}

std::string describe(const rgb& c) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f), hue %.0f", c.r, c.g, c.b, hue_of(c.r, c.g, c.b));
    return text;
}

class board_picture : public gl_context_test {
protected:
    headless_game game;
    game_state& gs = game.gs;

    void SetUp() override {
        gl_context_test::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(set_up_graphics());
        ASSERT_NO_FATAL_FAILURE(fill_board_headless());
    }

    // Play starts as the title screen's click starts it; then whole frames run with
    // nothing drawn until the refill is over and the board has come to rest.
    void fill_board_headless() {
        start_game(gs);
        ASSERT_TRUE(game.settle(2000))
            << "the refill was still running, or the board had not come to rest, after 2000 frames";
        ASSERT_EQ(gs.tile_list.count(), 117u);
    }

    // One frame of the settled board through the OpenGL backend, read back.
    screen_grab draw_one_frame() {
        gl_backend gl(res_);
        game.frame(gl);
        return grab();
    }

    static bool save_png(const screen_grab& picture, const char* path) {
        std::vector<unsigned char> rgb_rows(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3);
        std::size_t i = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                const rgb c = picture.at(x, y);
                rgb_rows[i++] = static_cast<unsigned char>(std::lround(c.r * 255));
                rgb_rows[i++] = static_cast<unsigned char>(std::lround(c.g * 255));
                rgb_rows[i++] = static_cast<unsigned char>(std::lround(c.b * 255));
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = SCREEN_WIDTH;
        image.height = SCREEN_HEIGHT;
        image.format = PNG_FORMAT_RGB;
        return png_image_write_to_file(&image, path, 0, rgb_rows.data(), 0, nullptr) != 0;
    }

    static rgb at(const screen_grab& picture, float x, float y) {
        return picture.at(static_cast<int>(x), static_cast<int>(y));
    }
    static float brightness_at(const screen_grab& picture, float x, float y) {
        return picture.brightness(static_cast<int>(x), static_cast<int>(y));
    }
};

TEST_F(board_picture, every_tile_centre_shows_its_palette_colour) {
    const screen_grab picture = draw_one_frame();
    EXPECT_TRUE(save_png(picture, kPictureFile)) << "could not write " << kPictureFile;

    int seen[kLastColour + 1] = {};
    gs.tile_list.each([&](const tiles& t) {
        ASSERT_GE(t.typ, kFirstColour);
        ASSERT_LE(t.typ, kLastColour);
        ++seen[t.typ];
        const rgb c = at(picture, t.pos.x, t.pos.y);
        const color& own = palette[t.typ];
        EXPECT_GE(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.2f)
            << "column " << t.slot_x << " row " << t.slot_y << ": the centre " << describe(c) << " has lost its colour";
        EXPECT_EQ(nearest_colour(c), t.typ)
            << "column " << t.slot_x << " row " << t.slot_y << " should be " << colour_name(t.typ) << " (hue "
            << hue_of(own.r, own.g, own.b) << ") but its centre is " << describe(c);
        // The window's warm glow shifts the hue of the top rows a little (purple most,
        // toward magenta); much more would mean a wrong colour or a wrong blend.
        EXPECT_LT(hue_distance(hue_of(c.r, c.g, c.b), hue_of(own.r, own.g, own.b)), 30.0f)
            << "column " << t.slot_x << " row " << t.slot_y << ": " << describe(c);
    });
    // The first refill of a game drops every colour of level 1 many times; a board of one
    // colour would make the hue checks above say little.
    for (int n = kFirstColour; n <= kLastColour; ++n) EXPECT_GE(seen[n], 10) << colour_name(n) << " tiles";
}

TEST_F(board_picture, lights_of_different_neighbours_stand_apart_and_link_lights_bridge_matches) {
    const screen_grab picture = draw_one_frame();

    int unlinked_pairs = 0, linked_pairs = 0;
    for (int c = 1; c <= 9; ++c)
        for (int r = 0; r < GRID_ROWS; ++r) {
            const tiles* t = gs.grid[c][r];
            ASSERT_NE(t, nullptr) << "a full board has a tile in column " << c << " row " << r;
            const float bt = brightness_at(picture, t->pos.x, t->pos.y);
            // Each tile with the neighbour to its right and the one above it.
            const tiles* neighbours[2] = {c < 9 ? gs.grid[c + 1][r] : nullptr,
                                          r + 1 < GRID_ROWS ? gs.grid[c][r + 1] : nullptr};
            for (const tiles* n : neighbours) {
                if (n == nullptr) continue;
                const float mx = 0.5f * (t->pos.x + n->pos.x), my = 0.5f * (t->pos.y + n->pos.y);
                const rgb gap = at(picture, mx, my);
                const float bg = brightness_at(picture, mx, my);
                const float bn = brightness_at(picture, n->pos.x, n->pos.y);
                if (n->typ != t->typ) {
                    ++unlinked_pairs;
                    EXPECT_LT(bg, 0.8f * std::min(bt, bn))
                        << "the gap between column " << c << " row " << r << " and column " << n->slot_x << " row "
                        << n->slot_y << " is " << describe(gap) << ", not darker than the centres (" << bt << ", " << bn
                        << ")";
                } else {
                    // A match is linked, and its link light fills the gap in its colour.
                    ++linked_pairs;
                    EXPECT_EQ(nearest_colour(gap), t->typ)
                        << "link light between column " << c << " row " << r << " and column " << n->slot_x << " row "
                        << n->slot_y << ": " << describe(gap);
                    EXPECT_GT(bg, 0.5f * std::min(bt, bn))
                        << "no link light between column " << c << " row " << r << " and column " << n->slot_x
                        << " row " << n->slot_y << ": " << describe(gap);
                }
            }
        }
    // A full board has 8 * 13 + 9 * 12 = 212 neighbour pairs; both kinds occur many times.
    EXPECT_EQ(unlinked_pairs + linked_pairs, 212);
    EXPECT_GE(unlinked_pairs, 20);
    EXPECT_GE(linked_pairs, 20);
}

}  // namespace
}  // namespace nedor::test
