// Decoding a PNG held in memory into 8-bit RGBA pixels, rows from the top down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nedor {

struct decoded_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes, R G B A, rows packed
};

// Larger images than this are refused before any pixel memory is taken: nothing the game
// carries comes near it, and a damaged header must not ask for gigabytes.
constexpr std::uint32_t MAX_IMAGE_PIXELS = 64u * 1024u * 1024u;

// Fills `out` and returns true, or returns false with a one-line reason in `error`.
bool decode_png(const unsigned char* data, std::size_t size, decoded_image& out, std::string& error);

}  // namespace nedor
