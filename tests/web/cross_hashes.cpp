// nedor_cross_hashes [--games N] [--first G] [--seed S]: plays soak games (the soak's
// hostile player, one game in eight from a late level) and prints one line a game: its
// number, its frames, the state hash after its last frame and a hash of the state hashes
// after every frame. Built natively and for WebAssembly (run by Node.js); the two must
// print the same lines.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fnv_hash.h"
#include "soak.h"

namespace {

bool number(const char* text, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && out >= 0;
}

std::uint64_t hash_of(const std::vector<std::uint64_t>& hashes) {
    nedor::fnv_hash h;
    for (const std::uint64_t v : hashes) h.add(v);
    return h.value();
}

}  // namespace

int main(int argc, char** argv) {
    long long games = 50, first = 0, seed = 20261215;
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        long long value = 0;
        if (i + 1 >= argc || !number(argv[i + 1], value)) {
            std::fprintf(stderr,
                         "nedor_cross_hashes: a number must follow %s\n"
                         "usage: nedor_cross_hashes [--games N] [--first G] [--seed S]\n",
                         arg.c_str());
            return 2;
        }
        if (arg == "--games")
            games = value;
        else if (arg == "--first")
            first = value;
        else if (arg == "--seed")
            seed = value;
        else {
            std::fprintf(stderr, "nedor_cross_hashes: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    for (long long g = first; g < first + games; ++g) {
        const nedor::recorded_game rec =
            nedor::soak::record_game(static_cast<std::uint64_t>(seed), static_cast<long>(g), 8);
        std::printf("game %lld frames %zu last %016llx all %016llx\n", g, rec.hashes.size(),
                    static_cast<unsigned long long>(rec.hashes.empty() ? 0 : rec.hashes.back()),
                    static_cast<unsigned long long>(hash_of(rec.hashes)));
    }
    return 0;
}
