/*
 * Packs a decoded_image into one run of bytes and unpacks it again. The reader takes the fields in
 * the order the writer put them, and touches `out` only once the tag, the size limits and the
 * exact length have passed. A refused input therefore leaves the caller's image as it was.
 */
#include "base/raw_image.h"

#include <cstdint>
#include <cstring>

namespace nedor {

namespace {

constexpr char kMagic[] = "nedOrRGBA";
// Leaves out the literal's closing zero, so the header is 9 + 8 = 17 bytes.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::size_t kHeaderSize = kMagicSize + 8;

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint32_t get_u32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

std::vector<unsigned char> raw_image_bytes(const decoded_image& image) {
    std::vector<unsigned char> out(kMagic, kMagic + kMagicSize);
    put_u32(out, static_cast<std::uint32_t>(image.width));
    put_u32(out, static_cast<std::uint32_t>(image.height));
    out.insert(out.end(), image.rgba.begin(), image.rgba.end());
    return out;
}

bool read_raw_image(const unsigned char* data, std::size_t size, decoded_image& out, std::string& error) {
    if (data == nullptr || size < kHeaderSize || std::memcmp(data, kMagic, kMagicSize) != 0) {
        error = "raw image: not a raw image (no header)";
        return false;
    }
    const std::uint32_t width = get_u32(data + kMagicSize);
    const std::uint32_t height = get_u32(data + kMagicSize + 4);
    // Widened before multiplying: in 32 bits 65536 x 65536 would wrap to 0 and slip under the
    // limit.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (width == 0 || height == 0 || pixels > MAX_IMAGE_PIXELS) {
        error = "raw image: bad size (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    // Cannot wrap, as `size` is at least the header's by now. A 2 x 3 image needs exactly 24
    // bytes; surplus bytes are refused like missing ones.
    if (size - kHeaderSize != pixels * 4) {
        error = "raw image: " + std::to_string(size - kHeaderSize) + " bytes of pixels, " + std::to_string(pixels * 4) +
                " expected for " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(data + kHeaderSize, data + size);
    return true;
}

}  // namespace nedor
