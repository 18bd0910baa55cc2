// nedor_soak: many whole games with a hostile player and the board's invariants checked
// after every frame (see soak.h), or the replay of a recorded game.
//
//   nedor_soak [--games N] [--seed S] [--first G] [--late-every K] [--until F]
//       plays games G to G+N-1 (default 0 to 99) of seed S and prints what they did; on a
//       broken invariant prints the game, the frame and the command that replays it, and
//       ends with 1. With --until F, plays one game to frame F and describes it.
//   nedor_soak --replay FILE
//       plays a recorded game again (nedor_record_game writes one from the real window)
//       and checks the state after every frame against the record.
//   nedor_soak --rehash FILE
//       plays the record's inputs again and writes the record anew with the state after
//       every frame as the rules are now (scripts/repin.sh).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "memory_bound.h"
#include "soak.h"

namespace {

using namespace nedor;

bool number(const char* text, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && out >= 0;
}

constexpr const char* USAGE =
    "usage: nedor_soak [--games N] [--seed S] [--first G] [--late-every K] [--until F] | --replay FILE | --rehash "
    "FILE\n";

int usage(const char* why) {
    std::fprintf(stderr, "nedor_soak: %s\n%s", why, USAGE);
    return 2;
}

// The record in the file at `path` into `record`; false with a line on stderr.
bool read_record_file(const char* path, recorded_game& record) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "nedor_soak: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    if (!read_record(text.str(), record, error)) {
        std::fprintf(stderr, "nedor_soak: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// The record's inputs played again, and the record written anew with the state after each
// frame as the rules are now (scripts/repin.sh, after a deliberate change of a rule).
int rehash_file(const char* path) {
    recorded_game record;
    if (!read_record_file(path, record)) return 1;
    recorded_game again;
    again.start_clock_ms = record.start_clock_ms;
    game_driver game = replay_driver(record);
    for (const frame_input& in : record.inputs) {
        const bool ended = game.step(in).exit;
        record_frame(again, game);
        if (ended) break;
    }
    const std::string text = write_record(again);
    const std::string temporary = std::string(path) + ".new";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out || std::rename(temporary.c_str(), path) != 0) {
        std::fprintf(stderr, "nedor_soak: cannot write %s: %s\n", path, std::strerror(errno));
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("%s: %zu frames, each state hashed again\n", path, again.inputs.size());
    return 0;
}

int replay_file(const char* path) {
    recorded_game record;
    if (!read_record_file(path, record)) return 1;
    game_driver game = replay_driver(record);
    const replay_result r = replay(record, game);
    if (r.first_mismatch >= 0) {
        std::printf("replayed %ld frames: the state differs from the record from frame %ld on\n", r.frames,
                    r.first_mismatch);
        return 1;
    }
    std::printf("replayed %ld frames%s: every state as recorded%s\n", r.frames, r.ended ? " to the exit" : "",
                record.hashes.empty() ? " (the record has no states to compare)" : "");
    std::printf("%s", soak::describe(game.state()).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A game takes a few MiB; a step that keeps taking memory ends the soak with a line.
    bound_memory(512, "nedor_soak", soak::where_now);
    soak::options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("%s", USAGE);
            return 0;
        }
        if (arg == "--replay") {
            if (i + 1 >= argc) return usage("--replay needs a file");
            return replay_file(argv[i + 1]);
        }
        if (arg == "--rehash") {
            if (i + 1 >= argc) return usage("--rehash needs a file");
            return rehash_file(argv[i + 1]);
        }
        // The options that take a number, each with where its number goes.
        const std::pair<const char*, std::function<void(long long)>> numbered[] = {
            {"--games", [&](long long v) { opt.games = static_cast<long>(v); }},
            {"--seed", [&](long long v) { opt.seed = static_cast<std::uint64_t>(v); }},
            {"--first", [&](long long v) { opt.first_game = static_cast<long>(v); }},
            {"--late-every", [&](long long v) { opt.late_level_every = static_cast<int>(v); }},
            {"--until", [&](long long v) { opt.until_frame = static_cast<long>(v); }},
        };
        const std::function<void(long long)>* set = nullptr;
        for (const auto& [name, setter] : numbered)
            if (arg == name) set = &setter;
        if (set == nullptr) return usage(("unknown option " + arg).c_str());
        long long value = 0;
        if (i + 1 >= argc || !number(argv[i + 1], value)) return usage(("a number must follow " + arg).c_str());
        ++i;
        (*set)(value);
    }
    if (opt.until_frame >= 0) opt.games = 1;

    soak::totals sum;
    soak::failure failed;
    if (!soak::run(opt, sum, failed)) {
        std::printf("soak: game %ld of seed %llu, frame %ld: %s\nreplay: %s\n", failed.game,
                    static_cast<unsigned long long>(opt.seed), failed.frame, failed.what.c_str(),
                    soak::replay_command(opt, failed).c_str());
        return 1;
    }
    if (opt.until_frame >= 0) return 0;
    std::printf(
        "soak: %ld games of seed %llu (from game %ld), every invariant held\n"
        "  %ld frames, %ld presses, %ld clears, %ld level-ups, %ld wraps from level 28 to 1\n"
        "  highest level %d, %ld games went past level 1\n"
        "  at most %zu tiles alive at once (%zu of them vanishing)\n"
        "  %.1f s, %.2f s a game\n",
        sum.games, static_cast<unsigned long long>(opt.seed), opt.first_game, sum.frames, sum.presses, sum.clears,
        sum.level_ups, sum.wraps, sum.highest_level, sum.games_past_level_1, sum.peak_live_tiles, sum.peak_vanishing,
        sum.seconds, sum.games > 0 ? sum.seconds / static_cast<double>(sum.games) : 0.0);
    return 0;
}
