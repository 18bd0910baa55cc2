/*
 * Works out the halving sizes of an image's mipmap levels, joins the levels into one RGBA atlas
 * and cuts them out again. Both directions take the layout from mip_level_sizes and atlas_size and
 * step down the atlas by each level's height, so they must change together. The atlas does not
 * record the image's size; whoever splits it has to know it.
 */
#include "base/mip_levels.h"

#include <algorithm>
#include <cstring>

namespace nedor {

std::vector<level_size> mip_level_sizes(int width, int height) {
    std::vector<level_size> sizes;
    // A side that reaches 1 stays there while the other goes on halving: 5 x 2 gives 2 x 1, then 1
    // x 1. An image of 1 x 1 has no levels.
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        sizes.push_back({width, height});
    }
    return sizes;
}

namespace {

level_size atlas_size(const std::vector<level_size>& sizes) {
    level_size total{0, 0};
    for (const level_size& s : sizes) {
        total.width = std::max(total.width, s.width);
        total.height += s.height;
    }
    return total;
}

// The two widths are the row strides in pixels; only `width` pixels of each row are written.
void copy_rows(const unsigned char* from, int from_width, unsigned char* to, int to_width, int width, int rows) {
    for (int y = 0; y < rows; ++y)
        std::memcpy(to + static_cast<std::size_t>(y) * to_width * 4,
                    from + static_cast<std::size_t>(y) * from_width * 4, static_cast<std::size_t>(width) * 4);
}

}  // namespace

bool join_mip_levels(const std::vector<decoded_image>& levels, decoded_image& atlas, std::string& error) {
    if (levels.empty()) {
        error = "no levels";
        return false;
    }
    // The image's own size is not given, but twice level 1 halves to the same sizes even where a
    // side was odd: 5 and 4 both give 2.
    const int width = levels.front().width * 2, height = levels.front().height * 2;
    const std::vector<level_size> sizes = mip_level_sizes(width, height);
    bool fits = sizes.size() == levels.size();
    for (std::size_t i = 0; fits && i < sizes.size(); ++i)
        fits = sizes[i].width == levels[i].width && sizes[i].height == levels[i].height &&
               levels[i].rgba.size() == static_cast<std::size_t>(levels[i].width) * levels[i].height * 4;
    if (!fits) {
        error = "the levels are not the halving sizes of one image";
        return false;
    }
    const level_size total = atlas_size(sizes);
    atlas.width = total.width;
    atlas.height = total.height;
    // The zeros remain to the right of the levels narrower than level 1, where no row is copied.
    atlas.rgba.assign(static_cast<std::size_t>(total.width) * total.height * 4, 0);
    int y = 0;
    for (const decoded_image& level : levels) {
        copy_rows(level.rgba.data(), level.width, atlas.rgba.data() + static_cast<std::size_t>(y) * total.width * 4,
                  total.width, level.width, level.height);
        y += level.height;
    }
    return true;
}

bool split_mip_levels(const decoded_image& atlas, int width, int height, std::vector<decoded_image>& levels,
                      std::string& error) {
    const std::vector<level_size> sizes = mip_level_sizes(width, height);
    const level_size total = atlas_size(sizes);
    // The byte count is checked too, since the copying below trusts the atlas's width and height.
    if (atlas.width != total.width || atlas.height != total.height ||
        atlas.rgba.size() != static_cast<std::size_t>(atlas.width) * atlas.height * 4) {
        error = "the levels of a " + std::to_string(width) + " x " + std::to_string(height) +
                " image need an atlas of " + std::to_string(total.width) + " x " + std::to_string(total.height) +
                ", not " + std::to_string(atlas.width) + " x " + std::to_string(atlas.height);
        return false;
    }
    levels.clear();
    int y = 0;
    for (const level_size& s : sizes) {
        decoded_image level;
        level.width = s.width;
        level.height = s.height;
        level.rgba.resize(static_cast<std::size_t>(s.width) * s.height * 4);
        copy_rows(atlas.rgba.data() + static_cast<std::size_t>(y) * atlas.width * 4, atlas.width, level.rgba.data(),
                  s.width, s.width, s.height);
        levels.push_back(std::move(level));
        y += s.height;
    }
    return true;
}

}  // namespace nedor
