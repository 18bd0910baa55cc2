/*
 * Narrows the steady clock's milliseconds to 32 bits, which wrap after about 49.7 days.
 */
#include "base/clock_source.h"

#include <chrono>

namespace nedor {

std::uint32_t steady_millisecond_clock::now_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace nedor
