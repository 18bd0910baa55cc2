// The game's number texts, each laid out in a buffer of its own on the stack, so the
// score, level and table texts of a frame allocate nothing and no formatted output of the
// C library is needed (the WebAssembly carries none):
//   decimal_text       a 32-bit integer, signed or not, as its decimal digits;
//   hex_text           a 64-bit value as 16 hex digits, lower case, with leading zeros
//                      (how a state hash is written);
//   two_decimals_text  a float with two decimals, rounded to the nearest and a tie to
//                      even from the float's exact value, as printf's "%.2f" gives it
//                      ("nan", "inf", a minus sign for any negative, -0 included).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nedor {

class decimal_text {
public:
    explicit decimal_text(int value) {
        const std::to_chars_result r = std::to_chars(digits_, digits_ + sizeof digits_, value);
        length_ = static_cast<std::size_t>(r.ptr - digits_);
    }
    explicit decimal_text(unsigned value) {
        const std::to_chars_result r = std::to_chars(digits_, digits_ + sizeof digits_, value);
        length_ = static_cast<std::size_t>(r.ptr - digits_);
    }
    std::string_view view() const { return {digits_, length_}; }

private:
    char digits_[12];  // "-2147483648" is the longest, "4294967295" unsigned
    std::size_t length_ = 0;
};

class hex_text {
public:
    explicit hex_text(std::uint64_t value) {
        for (int i = 15; i >= 0; --i, value >>= 4) digits_[i] = "0123456789abcdef"[value & 15];
    }
    std::string_view view() const { return {digits_, sizeof digits_}; }

private:
    char digits_[16];
};

class two_decimals_text {
public:
    explicit two_decimals_text(float value);
    std::string_view view() const { return {text_, length_}; }

private:
    char text_[44];  // "-340282346638528859811704183484516925440.00" is the longest
    std::size_t length_ = 0;
};

}  // namespace nedor
