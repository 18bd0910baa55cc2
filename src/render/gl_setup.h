// Graphics set-up: the fixed OpenGL state, the pixel projection, the soft-light programme
// and the glyph texture. Runs once, with the window's context current.
#pragma once

#include <string>

#include "platform/png_image.h"

namespace nedor {

struct gl_resources {
    unsigned light_program = 0;
    int falloff_location = -1;
    unsigned glyph_texture = 0;
};

// Loads the OpenGL 2.0 entry points and sets everything up. On failure (OpenGL below 2.0,
// entry points missing, a shader that does not compile or link, a glyph strip that does
// not decode) returns false with one line naming what failed in `error` (a shader's line
// carries the driver's log).
bool setup_graphics(gl_resources& out, std::string& error);

// One 2-D texture from the pixmap, mipmapped, with the given internal format and wrap
// mode; leaves no texture bound.
void make_texture(const decoded_image& image, unsigned& texture, int internal_format, int wrap);

}  // namespace nedor
