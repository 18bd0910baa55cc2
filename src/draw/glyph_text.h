// Text from the glyph strip: the digits 0-9 then the letters a-z, 36 glyphs side by side
// in one 1277 x 53 image. glyph_pixel_x holds the 37 glyph boundaries in strip pixels,
// glyph_tex_u the same boundaries as texture coordinates (divided by 1276, the last
// boundary, so it maps to exactly 1).
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <array>
#include <string_view>

#include "draw/draw_api.h"

namespace nedor {

constexpr int GLYPH_COUNT = 36;
constexpr int GLYPH_STRIP_WIDTH = 1277;
constexpr int GLYPH_STRIP_HEIGHT = 53;

struct glyph_tables {
    std::array<float, GLYPH_COUNT + 1> glyph_pixel_x;
    std::array<float, GLYPH_COUNT + 1> glyph_tex_u;
};

// Built once, on first use, and never changed.
const glyph_tables& glyphs();

// Draws `text` with its first cell's top-left corner at (x, y), glyphs `scale` times their
// strip size, one pixel apart. With centred exactly 1 the text's span is centred on
// x + SCREEN_WIDTH / 2. Spaces advance by the width carried from the glyph before; any
// character outside 0-9 and a-z draws a blank quad of that width. The caller sets colour,
// blending and programme 0; this binds the glyph texture and unbinds it again.
void draw_text(draw_api& gl, std::string_view text, float x, float y, float scale, int centred);

}  // namespace nedor
