// make_glyph_strip: renders the game's glyph strip, assets/drufe.png.
//
// The strip is one 1277 x 53 RGBA image holding 36 glyphs, the digits 0-9 then the
// letters a-z. Every pixel is white; the glyph shapes live in the alpha channel alone,
// quantised to 16 levels (0, 17, ..., 255). Glyph k stays strictly between the boundary
// columns glyph_pixel_x[k] and glyph_pixel_x[k + 1] of the game's boundary table, and
// every boundary column is fully transparent, so neighbouring glyphs never touch.
//
// All glyphs share one vertical scale and one baseline, chosen so that the tallest
// ascender and the deepest descender of the whole set fit the strip's height.
//
// Across, the game draws each glyph as a quad the width of its whole box, from its left
// boundary column on, times the text's scale, and puts one pixel between quads. Every
// glyph fills its quad but for kSideClear pixels on each side, so in running text the
// ink of any two neighbours stands the same distance apart: 2 * kSideClear * scale + 1
// pixels, 5 at scale 1. The boxes are fixed by the game and do not follow the font's own
// widths, so each glyph is stretched or squeezed across to its box; a stretched glyph is
// thinned so that its strokes keep about the weight of the others. The ink is placed by
// the game's own texture coordinates, which divide by 1276, one less than the strip's
// width: a glyph late in the strip sits up to a pixel right of its box's middle, and
// shows centred in its quad.
//
// Usage: make_glyph_strip <font.ttf> <out.png>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_BBOX_H
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/glyph_text.h"

namespace {

constexpr const char kGlyphChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kWidth = nedor::GLYPH_STRIP_WIDTH;
constexpr int kHeight = nedor::GLYPH_STRIP_HEIGHT;

// Look of the strip. Margins are in strip pixels, kept free of ink inside each box.
constexpr double kTopMargin = 0.5;
constexpr double kBottomMargin = 0.5;
constexpr int kSideClear = 2;       // clear pixels each side of the ink in a glyph's quad, at scale 1
constexpr double kWiden = 1.30;     // usual stretch across: the height is fitted at it, stroke weight kept to it
constexpr double kEmboldenX = 1.6;  // extra stroke weight, pixels, horizontal
// Stretching a glyph across to a wide box makes its upright strokes heavier; this share of
// the extra weight is taken off again by thinning the glyph, so a stretched glyph keeps
// about the weight of the others. (The rest keeps even a glyph that is one upright stroke
// stretchable.) A squeezed glyph gets lighter strokes, as a narrow glyph of the font has.
constexpr double kStrokeKeep = 0.9;
constexpr double kEmboldenY = 1.0;  // extra stroke weight, pixels, vertical

// A failure that ends the run with one line on stderr.
struct failure {
    std::string message;
};

// FreeType's own error texts, from its error list (FT_Error_String is empty unless the
// library was built with them).
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
const struct {
    int code;
    const char* text;
} kFreetypeErrors[] =
#include FT_ERRORS_H

    std::string freetype_message(FT_Error err) {
    for (const auto& e : kFreetypeErrors)
        if (e.text && e.code == err) return e.text;
    return "FreeType error " + std::to_string(err);
}

FT_Fixed to_fixed(double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); }
FT_Pos to_26_6(double v) { return static_cast<FT_Pos>(std::lround(v * 64.0)); }

// Owns the FreeType library and the face; the font bytes must outlive the face.
class font {
public:
    explicit font(const std::string& path) {
        read_file(path);
        if (FT_Error err = FT_Init_FreeType(&library_))
            throw failure{"cannot start FreeType: " + freetype_message(err)};
        if (FT_Error err =
                FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_)) {
            FT_Done_FreeType(library_);
            throw failure{path + " is not a font FreeType can read: " + freetype_message(err)};
        }
        if (!FT_IS_SCALABLE(face_)) {
            FT_Done_FreeType(library_);
            throw failure{path + " is not an outline font"};
        }
    }
    ~font() { FT_Done_FreeType(library_); }
    font(const font&) = delete;
    font& operator=(const font&) = delete;

    FT_Library library() const { return library_; }

    // Loads the outline of `ch` in font units into the face's glyph slot.
    FT_Outline& load_outline(char ch) {
        const FT_UInt index = FT_Get_Char_Index(face_, static_cast<unsigned char>(ch));
        if (index == 0) throw failure{std::string("the font has no glyph for '") + ch + "'"};
        if (FT_Error err = FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE))
            throw failure{std::string("cannot load the glyph '") + ch + "': " + freetype_message(err)};
        if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            throw failure{std::string("the glyph '") + ch + "' is not an outline"};
        return face_->glyph->outline;
    }

private:
    void read_file(const std::string& path) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) throw failure{"cannot read font " + path + ": " + std::strerror(errno)};
        FT_Byte chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes_.insert(bytes_.end(), chunk, chunk + got);
        const int read_error = std::ferror(in) ? errno : 0;
        std::fclose(in);
        if (read_error) throw failure{"cannot read font " + path + ": " + std::strerror(read_error)};
        if (bytes_.empty()) throw failure{"cannot read font " + path + ": the file is empty"};
    }

    std::vector<FT_Byte> bytes_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Scales the loaded outline from font units to 26.6 strip pixels, sx across and sy up,
// and thickens its strokes by bold_x pixels across and kEmboldenY up (a negative bold_x
// thins them).
FT_BBox shape(FT_Outline& outline, double sx, double sy, double bold_x = kEmboldenX) {
    FT_Matrix m{to_fixed(sx * 64.0), 0, 0, to_fixed(sy * 64.0)};
    FT_Outline_Transform(&outline, &m);
    FT_Outline_EmboldenXY(&outline, to_26_6(bold_x), to_26_6(kEmboldenY));
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    return box;
}

struct vertical_fit {
    double scale;     // strip pixels per font unit, vertically
    double baseline;  // height of the baseline above the strip's bottom edge, pixels
};

// The largest vertical scale at which every glyph, thickened, fits between the margins,
// and the baseline that puts the deepest descender on the bottom margin.
vertical_fit fit_vertically(font& f) {
    const double room = kHeight - kTopMargin - kBottomMargin;
    // Thickening adds a fixed number of pixels, so solve once at a first guess, then
    // shrink until the set fits.
    FT_Pos top = 0, bottom = 0;
    for (const char* c = kGlyphChars; *c; ++c) {
        FT_BBox b;
        FT_Outline_Get_CBox(&f.load_outline(*c), &b);
        top = std::max(top, b.yMax);
        bottom = std::min(bottom, b.yMin);
    }
    if (top <= bottom) throw failure{"the font's glyphs have no height"};
    double scale = room / static_cast<double>(top - bottom);
    for (int attempt = 0; attempt < 200; ++attempt) {
        FT_Pos hi = 0, lo = 0;
        for (const char* c = kGlyphChars; *c; ++c) {
            const FT_BBox b = shape(f.load_outline(*c), scale * kWiden, scale);
            hi = std::max(hi, b.yMax);
            lo = std::min(lo, b.yMin);
        }
        if ((hi - lo) / 64.0 <= room) return {scale, kBottomMargin - lo / 64.0};
        scale *= 0.995;
    }
    throw failure{"cannot fit the font's glyphs into the strip's height"};
}

// The ink's exact extent, 26.6 pixels: the outline's own bounding box, not the box of its
// control points, which may stand outside a curve.
FT_BBox exact_bounds(FT_Outline& outline) {
    FT_BBox box;
    FT_Outline_Get_BBox(&outline, &box);
    return box;
}

// A glyph's shape across: its horizontal scale, font units to pixels, and how much its
// upright strokes are thickened, pixels.
struct across {
    double sx;
    double bold_x;
};

// The thickening at scale sx: beyond the common stretch, less by most of what the
// stretch adds to the upright strokes; `stem` is the width of the font's upright stroke,
// font units.
across stroke_kept(double sx, const vertical_fit& fit, double stem) {
    return {sx, kEmboldenX - kStrokeKeep * stem * std::max(0.0, sx - fit.scale * kWiden)};
}

// The shape across at which glyph `ch` is at most `wanted` (26.6 pixels) wide and as
// close to it as 1/64 pixel allows.
across fit_to_width(font& f, char ch, const vertical_fit& fit, double stem, FT_Pos wanted) {
    auto width_at = [&](double sx) {
        FT_Outline& outline = f.load_outline(ch);
        const across a = stroke_kept(sx, fit, stem);
        shape(outline, a.sx, fit.scale, a.bold_x);
        const FT_BBox b = exact_bounds(outline);
        return b.xMax - b.xMin;
    };
    // The width grows with the scale: halve the interval between a scale that fits and
    // one that does not.
    const double common = fit.scale * kWiden;
    double fits = common / 64;
    double too_wide = common;
    if (width_at(fits) > wanted)
        throw failure{std::string("the glyph '") + ch + "' is wider than its box even at its narrowest"};
    while (width_at(too_wide) <= wanted) {
        too_wide *= 2;
        if (too_wide > 4 * common)
            throw failure{std::string("the glyph '") + ch + "' cannot be stretched to the width of its box"};
    }
    for (int step = 0; step < 40; ++step) {
        const double middle = (fits + too_wide) / 2;
        (width_at(middle) <= wanted ? fits : too_wide) = middle;
    }
    return stroke_kept(fits, fit, stem);
}

// The width of the font's upright stroke, font units: the i is one stroke and its dot.
double stem_width(font& f) {
    const FT_BBox b = exact_bounds(f.load_outline('i'));
    if (b.xMax <= b.xMin) throw failure{"the font's i has no width"};
    return static_cast<double>(b.xMax - b.xMin);
}

// The strip: RGBA, white everywhere, alpha from the glyphs.
std::vector<unsigned char> render_strip(font& f) {
    const auto& bounds = nedor::glyphs().glyph_pixel_x;
    const auto& tex_u = nedor::glyphs().glyph_tex_u;
    const vertical_fit fit = fit_vertically(f);
    const double stem = stem_width(f);

    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4, 255);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;

    for (int k = 0; k < nedor::GLYPH_COUNT; ++k) {
        const int box_left = static_cast<int>(bounds[k]) + 1;   // first column after the boundary
        const int box_right = static_cast<int>(bounds[k + 1]);  // the next boundary, kept empty
        const int inner = box_right - box_left;

        // Where the ink goes, in bitmap pixels (from the column after the boundary). The
        // quad's texture coordinates run from tex_u[k] to tex_u[k + 1] across its width
        // w, and strip pixel p lies at u = p / kWidth of the texture, so the place o
        // pixels into the quad (at scale 1) shows strip pixel kWidth * u.
        const double w = bounds[k + 1] - bounds[k];
        auto bitmap_x = [&](double o) { return kWidth * (tex_u[k] + o / w * (tex_u[k + 1] - tex_u[k])) - box_left; };
        const FT_Pos ink_left = static_cast<FT_Pos>(std::ceil(bitmap_x(kSideClear) * 64));
        const FT_Pos ink_right = static_cast<FT_Pos>(std::floor(bitmap_x(w - kSideClear) * 64));
        // The column after the boundary and the one before the next stay clear whatever
        // the spacing: filtering reads a texel beyond the quad's edge.
        if (ink_left < 64 || ink_right > to_26_6(inner - 1) || ink_right <= ink_left)
            throw failure{std::string("the box of the glyph '") + kGlyphChars[k] + "' has no room for its ink"};

        const across a = fit_to_width(f, kGlyphChars[k], fit, stem, ink_right - ink_left);
        FT_Outline& outline = f.load_outline(kGlyphChars[k]);
        const FT_BBox b = shape(outline, a.sx, fit.scale, a.bold_x);
        const FT_BBox extent = exact_bounds(outline);

        // The ink from its left edge on, the glyph on the common baseline. Bitmap
        // coordinates have y up from the bottom edge.
        const FT_Pos dx = ink_left - extent.xMin;
        const FT_Pos dy = to_26_6(fit.baseline);
        FT_Outline_Translate(&outline, dx, dy);
        // Ink outside the bitmap would be cut off silently, ink beyond its place would
        // spoil the spacing: refuse instead.
        if (extent.xMax + dx > ink_right || b.yMin + dy < 0 || b.yMax + dy > to_26_6(kHeight))
            throw failure{std::string("the glyph '") + kGlyphChars[k] + "' does not fit its box"};

        std::vector<unsigned char> coverage(static_cast<std::size_t>(inner) * kHeight, 0);
        FT_Bitmap bitmap;
        FT_Bitmap_Init(&bitmap);
        bitmap.width = static_cast<unsigned>(inner);
        bitmap.rows = kHeight;
        bitmap.pitch = inner;  // positive pitch: the first row is the top row
        bitmap.buffer = coverage.data();
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        bitmap.num_grays = 256;
        if (FT_Error err = FT_Outline_Get_Bitmap(f.library(), &outline, &bitmap))
            throw failure{std::string("cannot render the glyph '") + kGlyphChars[k] + "': " + freetype_message(err)};

        bool ink = false;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < inner; ++x) {
                const int a = coverage[static_cast<std::size_t>(y) * inner + x];
                const int level = (a * 15 + 127) / 255;  // nearest of the 16 levels
                rgba[(static_cast<std::size_t>(y) * kWidth + box_left + x) * 4 + 3] =
                    static_cast<unsigned char>(level * 17);
                ink = ink || level > 0;
            }
        }
        if (!ink) throw failure{std::string("the glyph '") + kGlyphChars[k] + "' came out empty"};
    }
    return rgba;
}

void write_png(const std::string& path, const std::vector<unsigned char>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        const std::string reason = image.message[0] ? image.message : "unknown libpng failure";
        png_image_free(&image);
        throw failure{"cannot write " + path + ": " + reason};
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: make_glyph_strip <font.ttf> <out.png>\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s", usage);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    try {
        font f(argv[1]);
        write_png(argv[2], render_strip(f));
    } catch (const failure& e) {
        std::fprintf(stderr, "make_glyph_strip: %s\n", e.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_glyph_strip: %s\n", e.what());
        return 1;
    }
    return 0;
}
