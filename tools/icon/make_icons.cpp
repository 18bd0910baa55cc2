// make_icons: draws the game's icon, a few linked tiles, with the game's own drawing, and
// writes it as square PNGs, for the hicolor icon theme and for the browser build's web app
// manifest and page:
//   <out>/<n>x<n>/org.nedor.Nedor.png for n = 16, 24, 32, 48, 64, 128, 256;
//   <out>/web/nedor-192.png, nedor-512.png: the same picture, transparent around the tiles;
//   <out>/web/nedor-maskable-192.png, nedor-maskable-512.png: opaque, the tiles over the
//     sky's colour, small enough that all of them lie inside the centred circle of radius
//     40 % of the side, which a phone keeps whatever shape it crops the icon to;
//   <out>/web/nedor-touch-180.png: opaque too, for the home screens that take the page's
//     touch icon and round its corners; the tiles fill more of it.
//
// The picture is made by the game's code from end to end: an offscreen OpenGL context
// (EGL's surfaceless platform, no window and no display), the game's graphics set-up with
// its soft-light programme, tiles made by tiles::Create in palette colours, drawn by
// draw_shadow and draw through the OpenGL backend with the blending, programme and
// falloff the frame uses for the board. Only the view is the tool's: it crops the
// window's pixel space to the square around the tiles, or to a wider one about the same
// centre.
//
// The background of the desktop icons and of the web's plain ones is transparent. The
// scene is drawn twice, over black and over white: every step blends "over" (source alpha,
// one minus source alpha), so a pixel shows colour C + (1 - A) x background, and the two
// read-backs give the coverage A and the premultiplied colour C exactly. The opaque icons
// are drawn once, over the sky's colour. Each icon is drawn kSupersample times larger and
// averaged down (in premultiplied colour where it is transparent), so the soft edges stay
// smooth at 16 pixels.
//
// Usage: make_icons <output-directory>
// On failure: one line on stderr and a non-zero exit status.

#include <GL/glew.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/random_source.h"
#include "desktop/opengl/gl_backend.h"
#include "desktop/opengl/gl_setup.h"
#include "tiles/board_state.h"
#include "tiles/tiles.h"
#include "offscreen_gl.h"
#include "values/constants.h"

namespace {

using namespace nedor;

constexpr int kSupersample = 8;  // drawn this many times larger, then averaged down

// The tiles of the icon, on a 2 x 2 patch of the board: three cyan tiles linked in an L
// and an orange one that links with none of them. Column and row as on the board (row 0
// at the bottom), colour numbers of the palette.
constexpr int kCyan = 2;
constexpr int kOrange = 5;
struct icon_tile {
    int column, row, colour;
    std::uint8_t where;  // the link lights it draws: to its left neighbour, to the one below
};
constexpr std::array<icon_tile, 4> kTiles = {{
    {1, 0, kCyan, 0},
    {2, 0, kCyan, LINK_LEFT},
    {1, 1, kCyan, LINK_BELOW},
    {2, 1, kOrange, 0},
}};

// The square of window pixel space the icon shows: the tiles' bodies and the soft edge
// of their halos, 2 x TILE_SIZE across and a little more.
constexpr float kMargin = 0.06f * TILE_SIZE;

// The colour under the opaque icons: the sky's top colour, where the game's background
// gradient starts, which the desktop also clears the letterbox bars with.
constexpr color kSky{0.2f, 0.3f, 0.5f};

// What an icon's tiles are drawn over.
enum class backdrop { transparent, sky };

// How much wider than the tiles' square (the square above, tiles and margin) an icon's
// view is, about the same centre.
//   kFilled: the square itself; the tiles fill the icon.
//   kSafeZone: inside the 40 % circle a maskable icon keeps. The square's corners come
//     to 0.7071 / 1.9 = 37 % of the side from the centre; the shadows, which fall down and
//     to the left of the tiles, reach a little beyond the square, to 38 %. The square
//     alone would fit at 1.77, the shadows need 1.8; 1.9 leaves them some room.
//   kRounded: the square's corners at 10 % of the side from each edge, inside the
//     rounded corners a home screen cuts (about 22 % of the side in radius).
constexpr float kFilled = 1.0f;
constexpr float kSafeZone = 1.9f;
constexpr float kRounded = 1.25f;

// One file the tool writes: its place under the output folder, its side in pixels, its
// view and its backdrop.
struct icon_file {
    const char* path;
    int size;
    float view;
    backdrop under;
};
constexpr std::array<icon_file, 13> kIcons = {{
    // The desktop's hicolor icons.
    {"16x16/org.nedor.Nedor.png", 16, kFilled, backdrop::transparent},
    {"24x24/org.nedor.Nedor.png", 24, kFilled, backdrop::transparent},
    {"32x32/org.nedor.Nedor.png", 32, kFilled, backdrop::transparent},
    {"48x48/org.nedor.Nedor.png", 48, kFilled, backdrop::transparent},
    {"64x64/org.nedor.Nedor.png", 64, kFilled, backdrop::transparent},
    {"128x128/org.nedor.Nedor.png", 128, kFilled, backdrop::transparent},
    {"256x256/org.nedor.Nedor.png", 256, kFilled, backdrop::transparent},
    // The page's own icon (a tab's, a bookmark's), the web app manifest's icons, for any
    // use and maskable, and the page's touch icon.
    {"web/nedor-32.png", 32, kFilled, backdrop::transparent},
    {"web/nedor-192.png", 192, kFilled, backdrop::transparent},
    {"web/nedor-512.png", 512, kFilled, backdrop::transparent},
    {"web/nedor-maskable-192.png", 192, kSafeZone, backdrop::sky},
    {"web/nedor-maskable-512.png", 512, kSafeZone, backdrop::sky},
    {"web/nedor-touch-180.png", 180, kRounded, backdrop::sky},
}};

struct failure {
    std::string message;
};

// Window pixel position of a settled tile's centre.
vec2d tile_centre(int column, int row) {
    return vec2d::Create(column * TILE_SIZE - BOARD_SHIFT, SCREEN_HEIGHT - 0.65f * TILE_SIZE - row * TILE_SIZE);
}

using tools::offscreen_context;

// A colour buffer of its own to draw into, bound while this lives: a surfaceless context
// has none.
class offscreen_target {
public:
    offscreen_target(int width, int height) {
        if (glGenFramebuffers == nullptr || glBindFramebuffer == nullptr || glGenRenderbuffers == nullptr ||
            glRenderbufferStorage == nullptr || glFramebufferRenderbuffer == nullptr ||
            glCheckFramebufferStatus == nullptr)
            throw failure{"the OpenGL driver has no framebuffer objects to draw offscreen into"};
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw failure{"cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                          " offscreen colour buffer"};
    }
    ~offscreen_target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteFramebuffers(1, &framebuffer_);
    }
    offscreen_target(const offscreen_target&) = delete;
    offscreen_target& operator=(const offscreen_target&) = delete;

private:
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
};

// The icon's tiles, made and coloured as the game makes them, settled and linked.
void make_tiles(board_state& board) {
    random_source rng;
    for (const icon_tile& t : kTiles) {
        tiles* made = tiles::Create(board, rng, t.column, t.row, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE,
                                    static_cast<std::uint8_t>(t.colour), 0);
        made->pos = tile_centre(t.column, t.row);
        made->lock = 1;
        made->linked = t.where != 0;
        made->where = t.where;
    }
}

// The board's tile drawing as the frame does it: normal blending, the light programme,
// the shadows at falloff 0.7, then every tile.
void draw_tiles(board_state& board, gl_backend& gl) {
    gl.set_blend(blend_mode::normal);
    gl.use_light_program(true);
    gl.set_falloff(0.7f);
    board.tile_list.walk([&](tiles& t) { t.draw_shadow(gl); });
    board.tile_list.walk([&](tiles& t) { t.draw(gl); });
}

// The read-back of one drawing over a plain background, rows from the top down, RGBA
// (only RGB is meaningful).
std::vector<unsigned char> draw_over(board_state& board, gl_backend& gl, int side, const color& background) {
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_tiles(board, gl);
    glFinish();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(side) * side * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum code = glGetError(); code != GL_NO_ERROR)
        throw failure{"OpenGL reported error " + std::to_string(code) + " while drawing the icon"};
    std::vector<unsigned char> rows(rgba.size());
    const std::size_t stride = static_cast<std::size_t>(side) * 4;
    for (int y = 0; y < side; ++y)
        std::memcpy(&rows[y * stride], &rgba[(static_cast<std::size_t>(side) - 1 - y) * stride], stride);
    return rows;
}

// Averages each kSupersample x kSupersample block of two drawings, over black and over
// white, into a transparent icon: coverage, and colour weighted by it. Straight RGBA.
std::vector<unsigned char> average_transparent(const std::vector<unsigned char>& on_black,
                                               const std::vector<unsigned char>& on_white, int size) {
    const int side = size * kSupersample;
    std::vector<unsigned char> icon(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double premultiplied[3] = {0, 0, 0};
            double coverage = 0;
            for (int dy = 0; dy < kSupersample; ++dy)
                for (int dx = 0; dx < kSupersample; ++dx) {
                    const std::size_t i =
                        (static_cast<std::size_t>(y * kSupersample + dy) * side + x * kSupersample + dx) * 4;
                    double a = 0;
                    for (int c = 0; c < 3; ++c) a += 1 - (on_white[i + c] - on_black[i + c]) / 255.0;
                    a = std::clamp(a / 3, 0.0, 1.0);
                    coverage += a;
                    for (int c = 0; c < 3; ++c) premultiplied[c] += on_black[i + c] / 255.0;
                }
            const double n = kSupersample * kSupersample;
            coverage /= n;
            unsigned char* out = &icon[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const double straight = coverage > 0 ? premultiplied[c] / n / coverage : 0;
                out[c] = static_cast<unsigned char>(std::lround(std::clamp(straight, 0.0, 1.0) * 255));
            }
            out[3] = static_cast<unsigned char>(std::lround(coverage * 255));
        }
    return icon;
}

// Averages each kSupersample x kSupersample block of a drawing over an opaque background
// into an opaque icon. RGBA, alpha 255 everywhere.
std::vector<unsigned char> average_opaque(const std::vector<unsigned char>& drawn, int size) {
    const int side = size * kSupersample;
    std::vector<unsigned char> icon(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            for (int dy = 0; dy < kSupersample; ++dy)
                for (int dx = 0; dx < kSupersample; ++dx) {
                    const std::size_t i =
                        (static_cast<std::size_t>(y * kSupersample + dy) * side + x * kSupersample + dx) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += drawn[i + c];
                }
            unsigned char* out = &icon[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<unsigned char>(std::lround(sum[c] / (kSupersample * kSupersample)));
            out[3] = 255;
        }
    return icon;
}

// One icon, size x size, straight (not premultiplied) RGBA.
std::vector<unsigned char> render_icon(board_state& board, const gl_resources& resources, const icon_file& file) {
    const int side = file.size * kSupersample;
    offscreen_target target(side, side);
    glViewport(0, 0, side, side);

    // The view: the square around the tiles, widened by the icon's view factor about its
    // centre, y down as in the game.
    const vec2d low = tile_centre(1, 0);
    const vec2d high = tile_centre(2, 1);
    const float centre_x = 0.5f * (low.x + high.x);
    const float centre_y = 0.5f * (low.y + high.y);
    const float half = (0.5f * (high.x - low.x) + 0.5f * TILE_SIZE + kMargin) * file.view;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glOrtho(centre_x - half, centre_x + half, centre_y + half, centre_y - half, -100, 100);

    gl_backend gl(resources);
    if (file.under == backdrop::sky) return average_opaque(draw_over(board, gl, side, kSky), file.size);
    const std::vector<unsigned char> on_black = draw_over(board, gl, side, color{0, 0, 0});
    const std::vector<unsigned char> on_white = draw_over(board, gl, side, color{1, 1, 1});
    return average_transparent(on_black, on_white, file.size);
}

void write_png(const std::filesystem::path& path, int size, const std::vector<unsigned char>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        const std::string reason = image.message[0] ? image.message : "unknown libpng failure";
        png_image_free(&image);
        throw failure{"cannot write " + path.string() + ": " + reason};
    }
}

void make_icons(const std::filesystem::path& out) {
    // Every folder first, so that a bad output path fails before any drawing.
    for (const icon_file& file : kIcons) {
        const std::filesystem::path folder = (out / file.path).parent_path();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw failure{"cannot make the folder " + folder.string() + ": " + ec.message()};
    }

    offscreen_context context;
    // The loader first: the colour buffer needs framebuffer entry points before the
    // set-up, whose clear must find one bound. The set-up loads them again.
    glewExperimental = GL_TRUE;
    glewInit();
    offscreen_target bound_during_set_up(1, 1);
    gl_resources resources;
    std::string error;
    if (!setup_graphics(resources, error)) throw failure{"the graphics set-up failed: " + error};

    auto board = std::make_unique<board_state>();
    make_tiles(*board);
    for (const icon_file& file : kIcons) write_png(out / file.path, file.size, render_icon(*board, resources, file));
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: make_icons <output-directory>\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s", usage);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    try {
        make_icons(argv[1]);
    } catch (const failure& e) {
        std::fprintf(stderr, "make_icons: %s\n", e.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
