// Files built into the program (the glyph strip). Nothing is read from disk at run time.
#pragma once

#include <cstddef>
#include <string_view>

namespace nedor {

struct embedded_file {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// The file built in under `name`, or nullptr when there is none.
const embedded_file* find_embedded(std::string_view name);

// The generated table (see cmake/embed_assets.cmake), constant-initialised there. (The web
// build's clang-tidy takes these declarations for statics of the header that may be
// initialised at start-up.)
extern const embedded_file embedded_files[];   // NOLINT(bugprone-dynamic-static-initializers)
extern const std::size_t embedded_file_count;  // NOLINT(bugprone-dynamic-static-initializers)

}  // namespace nedor
