// nedor_record_game FILE: the real game, whose every frame's input and state hash are
// written to FILE when it ends (a record nedor_soak --replay plays again headless).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/replay.h"
#include "desktop/program/program.h"

namespace {

struct recorder final : nedor::frame_watcher {
    nedor::recorded_game record;
    void started(std::uint32_t clock_ms) override { record.start_clock_ms = clock_ms; }
    void frame_done(const nedor::frame_report& r) override { nedor::record_frame(record, *r.game); }
};

constexpr const char* USAGE = "usage: nedor_record_game FILE\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s", USAGE);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    recorder watch;
    const int code = nedor::run_program(&watch);
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "nedor_record_game: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const std::string text = nedor::write_record(watch.record);
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "nedor_record_game: cannot write %s\n", argv[1]);
        return 1;
    }
    return code;
}
