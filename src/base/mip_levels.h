// The smaller images of a texture (its mipmap levels, 1 and down, each half the one
// before, rounded down, never below one pixel) kept together in one image, an atlas:
// the levels stand one under the other at its left edge, level 1 on top; the atlas is as
// wide as level 1 and as high as all levels together. The glyph strip's levels are kept
// so, made once by OpenGL's own automatic mipmapping (tools/glyph_mipmaps), and built
// into the program: the start-up then uploads them instead of making them again.
#pragma once

#include <string>
#include <vector>

#include "base/png_image.h"

namespace nedor {

struct level_size {
    int width;
    int height;
};

// The sizes of levels 1 to the last (1 x 1) of an image of width x height.
std::vector<level_size> mip_level_sizes(int width, int height);

// The atlas of the given levels (level 1 first), or false with a reason when their sizes
// are not those of an image's levels.
bool join_mip_levels(const std::vector<decoded_image>& levels, decoded_image& atlas, std::string& error);

// The levels of an image of width x height out of their atlas, or false with a reason
// when the atlas does not have the size that image's levels need.
bool split_mip_levels(const decoded_image& atlas, int width, int height, std::vector<decoded_image>& levels,
                      std::string& error);

}  // namespace nedor
