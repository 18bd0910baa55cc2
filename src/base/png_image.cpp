// Decoding a PNG held in memory into 8-bit RGBA with libpng's simplified reader.
// libpng reports its own errors through the png_image; nothing here throws or aborts:
// every failure, allocation included, comes back as false with one line of reason.
#include "base/png_image.h"

#include <png.h>

#include <cstring>
#include <new>

namespace nedor {

namespace {

// Releases libpng's reading state on every path out.
struct image_guard {
    png_image& image;
    ~image_guard() { png_image_free(&image); }
};

std::string libpng_reason(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown libpng failure");
}

}  // namespace

bool decode_png(const unsigned char* data, std::size_t size, decoded_image& out, std::string& error) {
    try {
        if (data == nullptr || size == 0) {
            error = "PNG decode: no data";
            return false;
        }
        if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
            error = "PNG decode: not a PNG file (bad signature)";
            return false;
        }

        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image_guard guard{image};

        if (!png_image_begin_read_from_memory(&image, data, size)) {
            error = "PNG decode: bad header: " + libpng_reason(image);
            return false;
        }
        if (image.width == 0 || image.height == 0 || image.width > MAX_IMAGE_PIXELS / image.height) {
            error = "PNG decode: image too large (" + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + ")";
            return false;
        }

        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            error = "PNG decode: bad image data: " + libpng_reason(image);
            return false;
        }

        out.width = static_cast<int>(image.width);
        out.height = static_cast<int>(image.height);
        out.rgba.swap(pixels);
        return true;
    } catch (const std::bad_alloc&) {
        error = "PNG decode: out of memory";
        return false;
    }
}

}  // namespace nedor
