// The game's number texts (base/decimal_text.h) are the C library's formatted output, to
// the character, where the game and the page's hooks used to ask it for them: integers as
// "%d" and "%u" give them, 64-bit values as "%016llx", and floats as "%.2f" rounds them
// (glibc's printf, exact for every float, is the judge): the ties, the edges of the
// float's range, and a sweep across every exponent.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "base/decimal_text.h"

namespace nedor {
namespace {

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

float float_of(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(NumberText, IntegersAsPrintfWritesThem) {
    for (const int n : {0, 7, -7, 10, 99, 100, -100, 117, 2147483647, std::numeric_limits<int>::min()}) {
        EXPECT_EQ(decimal_text(n).view(), printed("%d", n));
    }
    for (const std::uint32_t n : {0u, 1187u, 4835580u, 4294967295u}) {
        EXPECT_EQ(decimal_text(n).view(), printed("%" PRIu32, n));
    }
}

TEST(NumberText, HashesAsSixteenHexDigits) {
    for (const std::uint64_t h : {0ull, 1ull, 0xabcull, 0x0123456789abcdefull, 0xf6b0c619e0523395ull,
                                  0xffffffffffffffffull, 0x8000000000000000ull}) {
        EXPECT_EQ(hex_text(h).view(), printed("%016" PRIx64, h));
    }
}

TEST(NumberText, FloatsWithTwoDecimalsAsPrintfRoundsThem) {
    const float cases[] = {0.0f,
                           -0.0f,
                           0.004f,
                           0.005f,
                           -0.004f,
                           0.015f,
                           0.125f,
                           0.375f,
                           0.625f,
                           0.875f,
                           1.005f,
                           2.675f,
                           41.25f,
                           123.455f,
                           299.995f,
                           -13.75f,
                           327.5f,
                           1e-45f,
                           1.17549435e-38f,
                           99.995f,
                           9.995f,
                           0.995f,
                           16777215.5f,
                           16777216.0f,
                           16777217.0f,
                           1e20f,
                           -3.4028235e38f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::nanf(""),
                           -std::nanf("")};
    for (const float f : cases) {
        EXPECT_EQ(two_decimals_text(f).view(), printed("%.2f", static_cast<double>(f))) << "the float " << f;
    }
    // Every eighth between -2000 and 2000: the ties of a hundredth at .125, .375, ...
    for (int k = -16000; k <= 16000; ++k) {
        const float f = static_cast<float>(k) / 8.0f;
        ASSERT_EQ(two_decimals_text(f).view(), printed("%.2f", static_cast<double>(f))) << "the float " << f;
    }
    // Floats of every exponent and sign, NaN's many patterns among them.
    for (std::uint64_t bits = 12345; bits <= 0xffffffffu; bits += 4099) {
        const float f = float_of(static_cast<std::uint32_t>(bits));
        ASSERT_EQ(two_decimals_text(f).view(), printed("%.2f", static_cast<double>(f))) << "the bits " << bits;
    }
}

}  // namespace
}  // namespace nedor
