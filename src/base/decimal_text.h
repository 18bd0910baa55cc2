// decimal_text: an int as its decimal digits, laid out in a buffer of its own on the
// stack, so the score, level and table texts of a frame allocate nothing.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

namespace nedor {

class decimal_text {
public:
    explicit decimal_text(int value) {
        const std::to_chars_result r = std::to_chars(digits_, digits_ + sizeof digits_, value);
        length_ = static_cast<std::size_t>(r.ptr - digits_);
    }
    std::string_view view() const { return {digits_, length_}; }

private:
    char digits_[12];  // "-2147483648" is the longest
    std::size_t length_ = 0;
};

}  // namespace nedor
