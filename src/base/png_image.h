// Decoding a PNG held in memory into 8-bit RGBA pixels, rows from the top down.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nedor {

struct decoded_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes, R G B A, rows packed
};

// Fills `out` and returns true, or returns false with a one-line reason in `error`.
bool decode_png(const unsigned char* data, std::size_t size, decoded_image& out, std::string& error);

}  // namespace nedor
