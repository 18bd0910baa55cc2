#include "base/decimal_text.h"

#include <algorithm>
#include <cstring>

namespace nedor {

namespace {

// The decimal digits of m * 2^e (m below 2^24, e from 0 to 104: any float's whole
// part), most significant first, written from `out`; returns their end.
char* whole_digits(std::uint32_t m, int e, char* out) {
    unsigned char digits[40];  // least significant first; 2^128 has 39
    int count = 0;
    for (; m != 0; m /= 10) digits[count++] = static_cast<unsigned char>(m % 10);
    for (; e > 0; --e) {
        int carry = 0;
        for (int i = 0; i < count; ++i) {
            const int twice = digits[i] * 2 + carry;
            digits[i] = static_cast<unsigned char>(twice % 10);
            carry = twice / 10;
        }
        if (carry != 0) digits[count++] = static_cast<unsigned char>(carry);
    }
    if (count == 0) digits[count++] = 0;
    while (count > 0) *out++ = static_cast<char>('0' + digits[--count]);
    return out;
}

}  // namespace

two_decimals_text::two_decimals_text(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char* out = text_;
    if (bits >> 31 != 0) *out++ = '-';
    const int exponent = static_cast<int>(bits >> 23 & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (exponent == 0xFF) {
        out = std::copy_n(fraction != 0 ? "nan" : "inf", 3, out);
        length_ = static_cast<std::size_t>(out - text_);
        return;
    }
    // The magnitude is m * 2^e exactly.
    const std::uint32_t m = exponent != 0 ? fraction | 0x800000 : fraction;
    const int e = exponent != 0 ? exponent - 150 : -149;
    if (e >= 0) {
        out = std::copy_n(".00", 3, whole_digits(m, e, out));
        length_ = static_cast<std::size_t>(out - text_);
        return;
    }
    // m * 100 / 2^k, rounded to the nearest, a tie to even. From k = 33 on it is below
    // half a hundredth (m * 100 < 2^31), and never a tie (100 is no power of two).
    const int k = -e;
    std::uint64_t hundredths = 0;
    if (k < 33) {
        const std::uint64_t scaled = std::uint64_t{m} * 100;
        const std::uint64_t half = std::uint64_t{1} << (k - 1);
        const std::uint64_t rest = scaled & ((half << 1) - 1);
        hundredths = scaled >> k;
        if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
    }
    out = whole_digits(static_cast<std::uint32_t>(hundredths / 100), 0, out);
    *out++ = '.';
    *out++ = static_cast<char>('0' + hundredths / 10 % 10);
    *out++ = static_cast<char>('0' + hundredths % 10);
    length_ = static_cast<std::size_t>(out - text_);
}

}  // namespace nedor
