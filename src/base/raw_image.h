// Pixels decoded ahead of time: a decoded_image as bytes, for a build that carries no
// PNG decoder (the web build embeds the glyph strip's pixels, decoded natively at build
// time). The bytes are "nedOrRGBA" (9 bytes), the width and the height as 32-bit
// little-endian numbers, then the RGBA pixels as decoded_image holds them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/png_image.h"

namespace nedor {

std::vector<unsigned char> raw_image_bytes(const decoded_image& image);

// Fills `out` and returns true, or returns false with a one-line reason in `error`.
bool read_raw_image(const unsigned char* data, std::size_t size, decoded_image& out, std::string& error);

}  // namespace nedor
