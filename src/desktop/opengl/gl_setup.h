// Graphics set-up: the fixed OpenGL state, the pixel projection, the soft-light programme
// and the glyph texture. Runs once, with the window's context current.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/png_image.h"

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

// The same texture from the pixmap and its mipmap levels made before (by make_texture's
// own automatic mipmapping, see base/mip_levels.h): the levels are uploaded as they are,
// and automatic mipmapping is switched on only once the texture is whole, so nothing is
// made again. The texture ends in the state make_texture leaves.
void make_texture_with_levels(const decoded_image& image, const std::vector<decoded_image>& levels, unsigned& texture,
                              int internal_format, int wrap);

// The pieces of the set-up that can fail, each on its own so it can be tried.

// Accepts a GL_VERSION string of desktop OpenGL 2.0 or later; otherwise false with the
// reason (no context, OpenGL ES, too old, unreadable).
bool check_gl_version(const char* version, std::string& error);

// The name of the first OpenGL 2.0 entry point the game needs that the loader left
// unset, or nullptr when all are there.
const char* missing_gl_entry_point();

// Compiles a vertex and a fragment shader from the given sources (each passed with its
// explicit length) and links them into `program`. On failure returns false with one line
// naming the stage, followed by the driver's log on the same line.
bool build_program(std::string_view vertex_source, std::string_view fragment_source, unsigned& program,
                   std::string& error);

}  // namespace nedor
