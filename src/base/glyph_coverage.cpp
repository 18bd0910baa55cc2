/*
 * Packs the white glyph strip and its mipmap levels into one run of alpha bytes behind a short
 * header, and finds the levels again in such bytes. Both directions take the level sizes from
 * mip_level_sizes, so the header holds only the strip's own size, and the order and length of the
 * blocks follow from it. Reading copies no pixels: the levels it hands out point into the caller's
 * bytes, which must outlive them.
 */
#include "base/glyph_coverage.h"

#include <cstdint>
#include <cstring>

#include "base/mip_levels.h"

namespace nedor {

namespace {

constexpr char kMagic[] = "nedOrA8";
// Leaves out the literal's closing zero, so the header comes to 7 + 8 = 15 bytes.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::size_t kHeaderSize = kMagicSize + 8;

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
    // Shifting puts the low byte first whatever the machine's own byte order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint32_t get_u32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Appends the alpha of `image`; false, naming the pixel, where one is not white.
bool put_alpha(const decoded_image& image, const char* what, std::vector<unsigned char>& out, std::string& error) {
    for (std::size_t p = 0; p + 4 <= image.rgba.size(); p += 4) {
        const unsigned char* px = &image.rgba[p];
        if (px[0] != 255 || px[1] != 255 || px[2] != 255) {
            const std::size_t n = p / 4;
            error = std::string(what) + ": the pixel at (" + std::to_string(n % image.width) + ", " +
                    std::to_string(n / image.width) + ") is not white, and its colour would be lost";
            return false;
        }
        out.push_back(px[3]);
    }
    return true;
}

}  // namespace

bool glyph_coverage_bytes(const decoded_image& strip, const std::vector<decoded_image>& levels,
                          std::vector<unsigned char>& out, std::string& error) {
    const std::vector<level_size> sizes = mip_level_sizes(strip.width, strip.height);
    bool fits = sizes.size() == levels.size();
    // With differing counts the loop never starts, so levels[i] stays in range.
    for (std::size_t i = 0; fits && i < sizes.size(); ++i)
        fits = levels[i].width == sizes[i].width && levels[i].height == sizes[i].height;
    if (!fits) {
        error = "the levels are not those of a " + std::to_string(strip.width) + " x " + std::to_string(strip.height) +
                " strip";
        return false;
    }
    out.assign(kMagic, kMagic + kMagicSize);
    put_u32(out, static_cast<std::uint32_t>(strip.width));
    put_u32(out, static_cast<std::uint32_t>(strip.height));
    // From here on a failure leaves `out` partly filled; its bytes count only after true.
    if (!put_alpha(strip, "the strip", out, error)) return false;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (!put_alpha(levels[i], ("level " + std::to_string(i + 1)).c_str(), out, error)) return false;
    return true;
}

bool read_glyph_coverage(const unsigned char* data, std::size_t size, std::vector<coverage_level>& levels,
                         std::string& error) {
    if (data == nullptr || size < kHeaderSize || std::memcmp(data, kMagic, kMagicSize) != 0) {
        error = "not a glyph coverage (no header)";
        return false;
    }
    const std::uint32_t width = get_u32(data + kMagicSize);
    const std::uint32_t height = get_u32(data + kMagicSize + 4);
    // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32 and pass.
    if (width == 0 || height == 0 || std::uint64_t{width} * height > MAX_IMAGE_PIXELS) {
        error = "a glyph coverage of a bad size (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    std::vector<coverage_level> found{{static_cast<int>(width), static_cast<int>(height), nullptr}};
    for (const level_size& s : mip_level_sizes(found[0].width, found[0].height))
        found.push_back({s.width, s.height, nullptr});
    std::size_t at = kHeaderSize;
    for (coverage_level& level : found) {
        const std::size_t bytes = static_cast<std::size_t>(level.width) * level.height;
        // The subtraction cannot wrap: `at` starts no higher than `size` and grows only by what
        // still fits.
        if (size - at < bytes) break;
        level.alpha = data + at;
        at += bytes;
    }
    // A level cut short ends the loop above, so the last one's null alpha tells of missing bytes,
    // and `at` of surplus ones. A 4 x 2 strip needs exactly 15 + 8 + 2 + 1 = 26 bytes.
    if (found.back().alpha == nullptr || at != size) {
        std::size_t needed = kHeaderSize;
        for (const coverage_level& level : found) needed += static_cast<std::size_t>(level.width) * level.height;
        error = "a glyph coverage of " + std::to_string(size) + " bytes, " + std::to_string(needed) + " expected for " +
                std::to_string(width) + " x " + std::to_string(height) + " and its levels";
        return false;
    }
    // Set only on success; a failed read leaves the caller's list as it was.
    levels = found;
    return true;
}

}  // namespace nedor
