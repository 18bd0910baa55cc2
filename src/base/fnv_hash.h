// fnv_hash: a 64-bit FNV-1a hash over the bytes of plain values, floats by their bit
// patterns, so equal hashes mean equal values bit for bit. The bytes are taken as the
// machine holds them (little-endian on every platform the game builds for), so a hash
// is the same on each. The game's state hash and the tests' draw-list hash are made
// with it.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nedor {

class fnv_hash {
public:
    template <class T> void add(const T& value) {
        static_assert(std::is_arithmetic_v<T>, "plain values only");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            h_ ^= b;
            h_ *= 1099511628211ull;
        }
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

}  // namespace nedor
