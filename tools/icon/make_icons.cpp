// make_icons: draws the game's icon, a few linked tiles, with the game's own drawing, and
// writes it as square PNGs for the hicolor icon theme:
//   <out>/<n>x<n>/org.nedor.Nedor.png for n = 16, 24, 32, 48, 64, 128, 256.
//
// The picture is made by the game's code from end to end: an offscreen OpenGL context
// (EGL's surfaceless platform, no window and no display), the game's graphics set-up with
// its soft-light programme, tiles made by tiles::Create in palette colours, drawn by
// draw_shadow and draw through the OpenGL backend with the blending, programme and
// falloff the frame uses for the board. Only the view is the tool's: it crops the
// window's pixel space to the square around the tiles.
//
// The background is transparent. The scene is drawn twice, over black and over white:
// every step blends "over" (source alpha, one minus source alpha), so a pixel shows
// colour C + (1 - A) x background, and the two read-backs give the coverage A and the
// premultiplied colour C exactly. Each size is drawn kSupersample times larger and
// averaged down in premultiplied colour, so the soft edges stay smooth at 16 pixels.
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
#include "opengl/gl_backend.h"
#include "opengl/gl_setup.h"
#include "tiles/board_state.h"
#include "tiles/tiles.h"
#include "offscreen_gl.h"
#include "values/constants.h"

namespace {

using namespace nedor;

constexpr const char* kIconName = "org.nedor.Nedor";
constexpr std::array<int, 7> kSizes = {16, 24, 32, 48, 64, 128, 256};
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

// The read-back of one drawing over a plain background, rows from the top down, RGB.
std::vector<unsigned char> draw_over(board_state& board, gl_backend& gl, int side, float background) {
    glClearColor(background, background, background, 1);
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

// One icon, size x size, straight (not premultiplied) RGBA.
std::vector<unsigned char> render_icon(board_state& board, const gl_resources& resources, int size) {
    const int side = size * kSupersample;
    offscreen_target target(side, side);
    glViewport(0, 0, side, side);

    // The view: the square around the tiles, y down as in the game.
    const vec2d low = tile_centre(1, 0);
    const vec2d high = tile_centre(2, 1);
    const float half = 0.5f * TILE_SIZE + kMargin;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glOrtho(low.x - half, high.x + half, low.y + half, high.y - half, -100, 100);

    gl_backend gl(resources);
    const std::vector<unsigned char> on_black = draw_over(board, gl, side, 0);
    const std::vector<unsigned char> on_white = draw_over(board, gl, side, 1);

    // Average each kSupersample x kSupersample block: coverage, and colour weighted by it.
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
    std::vector<std::filesystem::path> files;
    for (const int size : kSizes) {
        const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size));
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw failure{"cannot make the folder " + folder.string() + ": " + ec.message()};
        files.push_back(folder / (std::string(kIconName) + ".png"));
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
    for (std::size_t i = 0; i < kSizes.size(); ++i) write_png(files[i], kSizes[i], render_icon(*board, resources, kSizes[i]));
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
