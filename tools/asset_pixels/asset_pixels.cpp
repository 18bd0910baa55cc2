// nedor_asset_pixels STRIP.png LEVELS.png OUT: decodes the glyph strip and the atlas of its
// mipmap levels with the game's own decoder and writes their coverage, the alpha alone
// (base/glyph_coverage.h). Fails with one line naming the fault.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/glyph_coverage.h"
#include "base/mip_levels.h"
#include "base/png_image.h"

namespace {

// Loads the whole file into memory before decoding it. When this returns false the fault is
// already on stderr, so the caller only has to exit.
bool read_png(const char* path, nedor::decoded_image& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "nedor_asset_pixels: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!nedor::decode_png(png.data(), png.size(), image, error)) {
        std::fprintf(stderr, "nedor_asset_pixels: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: nedor_asset_pixels STRIP.png LEVELS.png OUT\n");
        return 2;
    }
    nedor::decoded_image strip, atlas;
    // The strip is read first and || stops at its failure, so two bad files still give one line.
    if (!read_png(argv[1], strip) || !read_png(argv[2], atlas)) return 1;
    std::vector<nedor::decoded_image> levels;
    std::vector<unsigned char> coverage;
    std::string error;
    // The strip's size is handed in to divide up the atlas, so a failure here is reported against
    // the atlas's path.
    if (!nedor::split_mip_levels(atlas, strip.width, strip.height, levels, error)) {
        std::fprintf(stderr, "nedor_asset_pixels: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (!nedor::glyph_coverage_bytes(strip, levels, coverage, error)) {
        std::fprintf(stderr, "nedor_asset_pixels: %s, %s: %s\n", argv[1], argv[2], error.c_str());
        return 1;
    }
    // Opened only once the coverage is complete, so a failure before this leaves an existing OUT
    // untouched.
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(coverage.data()), static_cast<std::streamsize>(coverage.size()));
    // Closing flushes what is still buffered, so the one check below catches a failed open, write
    // or flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "nedor_asset_pixels: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
