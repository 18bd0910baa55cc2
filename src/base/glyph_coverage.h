// The glyph strip as the web build carries it: its coverage alone. Every pixel of the
// strip and of its mipmap levels is white, so the alpha, one byte a pixel, is the whole
// picture. The bytes are "nedOrA8" (7 bytes), the strip's width and height as 32-bit
// little-endian numbers, then the alpha of the strip (level 0) and of each of its levels
// (base/mip_levels.h: level 1 to the last, 1 x 1), each rows from the top, back to back.
// The native step of the web build writes them from the desktop's PNGs
// (tools/asset_pixels); the WebGL presenter uploads each level as it stands in them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/png_image.h"

namespace nedor {

// One level of the coverage: its size and its alpha, width * height bytes.
struct coverage_level {
    int width;
    int height;
    const unsigned char* alpha;
};

// The bytes of `strip` and its `levels` (level 1 first). False with a one-line reason in
// `error` when a pixel is not white (its colour would be lost, and a texel's colour
// counts where the texture is filtered, a transparent one's too) or the levels are not
// the strip's.
bool glyph_coverage_bytes(const decoded_image& strip, const std::vector<decoded_image>& levels,
                          std::vector<unsigned char>& out, std::string& error);

// The strip (level 0) and its levels out of such bytes, pointing into them. False with a
// one-line reason in `error` for bytes that are not such a coverage.
bool read_glyph_coverage(const unsigned char* data, std::size_t size, std::vector<coverage_level>& levels,
                         std::string& error);

}  // namespace nedor
