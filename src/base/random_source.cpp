/*
 * Maps raw 32-bit generator outputs to ranged integers and floats; both methods advance the same
 * engine, so call order decides the values.
 */
#include "base/random_source.h"

#include <cmath>

namespace nedor {

int random_source::integer(int lo, int hi) {
    if (lo > hi) {
        const int t = lo;
        lo = hi;
        hi = t;
    }
    // Unsigned arithmetic keeps wide ranges from overflowing int; INT_MIN to INT_MAX wraps to 0.
    const std::uint32_t span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
    if (span == 0) return static_cast<int>(engine_());  // the whole 32-bit range
    return static_cast<int>(static_cast<std::uint32_t>(lo) + engine_(span));
}

float random_source::real(float lo, float hi) {
    const double u = static_cast<double>(engine_() >> 8) * (1.0 / 16777216.0);
    float value = static_cast<float>(lo + u * (static_cast<double>(hi) - lo));
    if (hi > lo && value >= hi) value = std::nextafter(hi, lo);
    return value;
}

}  // namespace nedor
