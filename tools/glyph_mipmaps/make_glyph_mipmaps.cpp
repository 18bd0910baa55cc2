// make_glyph_mipmaps: makes assets/drufe_mipmaps.png, the glyph strip's mipmap levels as
// OpenGL's automatic mipmapping makes them, kept in one image (base/mip_levels.h). The
// game builds them into the program and uploads them at start-up, instead of having the
// driver make them again at every start (on Mesa's software renderer that alone was a
// third of the start-up).
//
// The levels come from the game's own make_texture (automatic mipmaps, as the game made
// its texture before) in an offscreen OpenGL context of EGL's surfaceless platform, read
// back level by level.
//
// Usage: make_glyph_mipmaps <glyph-strip.png> <output.png>
// On failure: one line on stderr and a non-zero exit status.
#include <GL/glew.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/mip_levels.h"
#include "base/png_image.h"
#include "offscreen_gl.h"
#include "desktop/opengl/gl_setup.h"

namespace {

using namespace nedor;

decoded_image read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decoded_image image;
    std::string reason;
    if (!decode_png(bytes.data(), bytes.size(), image, reason)) throw std::runtime_error(path + ": " + reason);
    return image;
}

void write_png(const decoded_image& image, const std::string& path) {
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(image.width);
    out.height = static_cast<png_uint_32>(image.height);
    out.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&out, path.c_str(), 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path + ": " + out.message);
}

// The levels OpenGL makes for the strip, read back.
std::vector<decoded_image> automatic_levels(const decoded_image& strip) {
    tools::offscreen_context context;
    glewExperimental = GL_TRUE;
    glewInit();
    std::string error;
    if (!check_gl_version(reinterpret_cast<const char*>(glGetString(GL_VERSION)), error))
        throw std::runtime_error(error);
    unsigned texture = 0;
    make_texture(strip, texture, GL_RGBA8, GL_CLAMP_TO_BORDER);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<decoded_image> levels;
    for (const level_size& size : mip_level_sizes(strip.width, strip.height)) {
        const int k = static_cast<int>(levels.size()) + 1;
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_HEIGHT, &height);
        if (width != size.width || height != size.height)
            throw std::runtime_error("the driver made level " + std::to_string(k) + " " + std::to_string(width) +
                                     " x " + std::to_string(height) + ", not " + std::to_string(size.width) + " x " +
                                     std::to_string(size.height));
        decoded_image level;
        level.width = width;
        level.height = height;
        level.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        glGetTexImage(GL_TEXTURE_2D, k, GL_RGBA, GL_UNSIGNED_BYTE, level.rgba.data());
        levels.push_back(std::move(level));
    }
    if (const GLenum code = glGetError(); code != GL_NO_ERROR)
        throw std::runtime_error("OpenGL reported error " + std::to_string(code) + " while reading the levels");
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    return levels;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: make_glyph_mipmaps <glyph-strip.png> <output.png>\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s", usage);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    try {
        const decoded_image strip = read_png(argv[1]);
        decoded_image atlas;
        std::string error;
        if (!join_mip_levels(automatic_levels(strip), atlas, error)) throw std::runtime_error(error);
        write_png(atlas, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_glyph_mipmaps: %s\n", e.what());
        return 1;
    }
    return 0;
}
