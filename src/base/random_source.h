// random_source: the game's one source of chance, part of the game's state. A PCG32
// generator from a fixed start state, never seeded, so every run on every platform and
// compiler draws the same sequence. The mappings from raw 32-bit outputs are our own
// (standard library distributions differ between implementations):
//   integer(lo, hi): uniform over the inclusive range, bounds in either order;
//                    lo' + bounded(hi' - lo' + 1) with PCG's unbiased bounded draw
//                    (rejection of the short top stretch), one raw draw in most calls.
//   real(lo, hi):    uniform in [lo, hi): u = (raw >> 8) / 2^24, an exact float in
//                    [0, 1), then lo + u * (hi - lo) in double, rounded to float and,
//                    should rounding reach hi, stepped down to the float just below it.
#pragma once

#include <cstdint>

#include <pcg_random.hpp>

namespace nedor {

class random_source {
public:
    int integer(int lo, int hi);
    float real(float lo, float hi);
    std::uint32_t raw() { return engine_(); }

    // How many raw outputs the generator has given since its start state: together with
    // the start state, which never changes, its whole state as one number.
    std::uint64_t draws() const { return engine_ - pcg32{}; }

private:
    pcg32 engine_;  // default-constructed: PCG's fixed start state
};

}  // namespace nedor
