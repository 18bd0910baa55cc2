/*
 * Finds a built-in file by exact name in a linear scan; the first match wins.
 */
#include "base/embedded_data.h"

namespace nedor {

const embedded_file* find_embedded(std::string_view name) {
    for (std::size_t i = 0; i < embedded_file_count; ++i)
        if (name == embedded_files[i].name) return &embedded_files[i];
    return nullptr;
}

}  // namespace nedor
