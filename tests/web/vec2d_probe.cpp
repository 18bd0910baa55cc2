// nedor_vec2d_probe [--stride K]: runs vec2d's operations that go through the C library's
// mathematics (sine, cosine and arc cosine in degrees, the power function, the square
// root) over many inputs and prints, for each operation, how many inputs it took and a
// hash of every result's bits. Built natively (glibc) and for WebAssembly (the C library
// Emscripten ships, run by Node.js): equal lines mean the two give the same floats, bit
// for bit, on every input tried.
//   headings: every K-th float from 0 to 720 degrees, written back with set_angle and
//             set_angle_len (K = 64 by default: about 17 million headings);
//   vectors:  as many vectors from a fixed sequence, their length, normalize and get_angle.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fnv_hash.h"
#include "values/vec2d.h"

namespace {

using result_hash = nedor::fnv_hash;

void print(const char* name, const result_hash& r, long inputs) {
    std::printf("%-14s %10ld inputs  %016llx\n", name, inputs, static_cast<unsigned long long>(r.value()));
}

}  // namespace

int main(int argc, char** argv) {
    long stride = 64;
    if (argc == 3 && std::strcmp(argv[1], "--stride") == 0) {
        char* end = nullptr;
        errno = 0;
        stride = std::strtol(argv[2], &end, 10);
        if (errno != 0 || end == argv[2] || *end != '\0' || stride < 1) {
            std::fprintf(stderr, "nedor_vec2d_probe: --stride needs a positive number\n");
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: nedor_vec2d_probe [--stride K]\n");
        return 2;
    }
    using nedor::vec2d;

    result_hash set_angle, set_angle_len;
    long headings = 0;
    std::uint32_t top;
    const float last = 720.0f;
    std::memcpy(&top, &last, sizeof top);
    for (std::uint64_t bits = 0; bits <= top; bits += static_cast<std::uint64_t>(stride)) {
        float a;
        const std::uint32_t b = static_cast<std::uint32_t>(bits);
        std::memcpy(&a, &b, sizeof a);
        vec2d v = vec2d::Create(3.0f, -4.0f);
        v.angle = a;
        v.set_angle_len();
        set_angle_len.add(v.x);
        set_angle_len.add(v.y);
        v.set_angle();
        set_angle.add(v.x);
        set_angle.add(v.y);
        ++headings;
    }

    result_hash length, normalize, get_angle;
    const long vectors = headings;
    std::uint64_t state = 0x853c49e6748fea9bull;
    auto next_float = [&state](float scale) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint32_t r = static_cast<std::uint32_t>(state >> 40);  // 24 bits
        return (static_cast<float>(r) / 16777216.0f * 2.0f - 1.0f) * scale;
    };
    for (long i = 0; i < vectors; ++i) {
        // Scales from tile sizes to single pixels and below.
        const float scale = (i % 3 == 0) ? 1000.0f : (i % 3 == 1) ? 60.0f : 0.01f;
        // (One statement each: the order a call's arguments are worked out in is the
        // compiler's choice, and GCC and clang choose differently.)
        const float x = next_float(scale);
        const float y = next_float(scale);
        vec2d v = vec2d::Create(x, y);
        length.add(v.length());
        vec2d n = v;
        n.normalize();
        normalize.add(n.x);
        normalize.add(n.y);
        v.get_angle();
        get_angle.add(v.angle);
    }
    print("set_angle", set_angle, headings);
    print("set_angle_len", set_angle_len, headings);
    print("length", length, vectors);
    print("normalize", normalize, vectors);
    print("get_angle", get_angle, vectors);
    return 0;
}
