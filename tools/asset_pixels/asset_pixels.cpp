// nedor_asset_pixels IN.png OUT.rgba: decodes a PNG with the game's own decoder and writes
// its pixels as a raw image (base/raw_image.h). Fails with one line naming the fault.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/png_image.h"
#include "base/raw_image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nedor_asset_pixels IN.png OUT.rgba\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "nedor_asset_pixels: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nedor::decoded_image image;
    std::string error;
    if (!nedor::decode_png(png.data(), png.size(), image, error)) {
        std::fprintf(stderr, "nedor_asset_pixels: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<unsigned char> raw = nedor::raw_image_bytes(image);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "nedor_asset_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
