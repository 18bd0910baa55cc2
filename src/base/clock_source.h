// clock_source: the millisecond clock the title screen spaces its drops with. Only
// differences of its 32-bit value are used, so it may wrap.
#pragma once

#include <cstdint>

namespace nedor {

struct clock_source {
    virtual ~clock_source() = default;
    virtual std::uint32_t now_ms() = 0;
};

// A clock whose time its owner sets: headless runs, tests and benchmarks. With a step,
// every reading moves it on by that many milliseconds (for code that reads it twice).
struct manual_clock final : clock_source {
    std::uint32_t now = 0;
    std::uint32_t step = 0;
    std::uint32_t now_ms() override {
        const std::uint32_t read = now;
        now += step;
        return read;
    }
};

// The real clock: milliseconds of the monotonic clock since an arbitrary start.
struct steady_millisecond_clock final : clock_source {
    std::uint32_t now_ms() override;
};

}  // namespace nedor
