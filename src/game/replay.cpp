/*
 * Plays a recorded game back through the driver and notes the first frame whose state hash
 * differs, appends finished frames to a record, and turns records into text and back. Inputs and
 * hashes are two lists matched by index, and the loops, the writer and the reader all lean on
 * that. The text is a header with the starting clock, then one line a frame: six numbers and, if
 * known, the hash.
 */
#include "game/replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/decimal_text.h"
#include "game/state_hash.h"

namespace nedor {

replay_result replay(const recorded_game& record, game_driver& game, long until) {
    replay_result result;
    for (std::size_t i = 0; i < record.inputs.size(); ++i) {
        // An `until` of 0 plays nothing; a negative one sets no limit.
        if (until >= 0 && result.frames >= until) break;
        const step_result outcome = game.step(record.inputs[i]);
        ++result.frames;
        // After the first mismatch the test stops short of state_hash, so later frames are still
        // played but no longer hashed. The index counts from 0.
        if (i < record.hashes.size() && result.first_mismatch < 0 && state_hash(game.state()) != record.hashes[i])
            result.first_mismatch = static_cast<long>(i);
        // The frame that exits is already counted and checked here; inputs recorded after it are
        // not played.
        if (outcome.exit) {
            result.ended = true;
            break;
        }
    }
    return result;
}

// Call it once after each step: it reads the driver's last input and present state, and pushing
// both together keeps the lists in step.
void record_frame(recorded_game& record, const game_driver& game) {
    record.inputs.push_back(game.last_input());
    record.hashes.push_back(state_hash(game.state()));
}

namespace {
// Version 2: presses carry their own place; the hashes cover the random source and the
// input not yet taken.
constexpr const char* kMagic = "nedor-record 2";
constexpr const char* kEarlierMagic = "nedor-record 1";
}  // namespace

std::string write_record(const recorded_game& record) {
    std::string out = std::string(kMagic) + " start ";
    out += decimal_text(record.start_clock_ms).view();
    out += '\n';
    for (std::size_t i = 0; i < record.inputs.size(); ++i) {
        const frame_input& in = record.inputs[i];
        // The order here must match the sscanf in read_record.
        for (const std::int32_t n : {in.left_presses, in.press_x, in.press_y, in.escape_presses, in.close_requests}) {
            out += decimal_text(n).view();
            out += ' ';
        }
        out += decimal_text(in.clock_ms).view();
        if (i < record.hashes.size()) {
            out += ' ';
            out += hex_text(record.hashes[i]).view();
        }
        out += '\n';
    }
    return out;
}

bool read_record(const std::string& text, recorded_game& record, std::string& error) {
    std::istringstream in(text);
    std::string header;
    // The space after the magic keeps a header such as "nedor-record 10" from passing for version
    // 1.
    if (std::getline(in, header) && header.rfind(std::string(kEarlierMagic) + " ", 0) == 0) {
        error = "a record of an earlier version of the game (\"" + std::string(kEarlierMagic) +
                "\"), which this version cannot replay: record the game again";
        return false;
    }
    if (header.rfind(std::string(kMagic) + " start ", 0) != 0) {
        error = "not a game record (the first line is not \"" + std::string(kMagic) + " start N\")";
        return false;
    }
    // Until here a refusal leaves the caller's record untouched; later ones leave it partly
    // filled.
    record = recorded_game{};
    unsigned long start = 0;
    char rest = 0;
    // The final %c catches anything but blanks after the number: "start 5 x" converts two items
    // and is refused.
    if (std::sscanf(header.c_str() + std::string(kMagic).size(), " start %lu %c", &start, &rest) != 1 ||
        start > 0xfffffffful) {
        error = "the first line does not give the starting clock: \"" + header + "\"";
        return false;
    }
    record.start_clock_ms = static_cast<std::uint32_t>(start);
    std::string line;
    long number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        frame_input f;
        char hash[24] = {0};
        // Six items make a frame without a hash, seven one with it. Reading up to 20 characters
        // lets an overlong hash show as such instead of being cut to 16.
        const int got = std::sscanf(
            line.c_str(), "%" SCNd32 " %" SCNd32 " %" SCNd32 " %" SCNd32 " %" SCNd32 " %" SCNu32 " %20s",
            &f.left_presses, &f.press_x, &f.press_y, &f.escape_presses, &f.close_requests, &f.clock_ms, hash);
        if (got < 6 || f.left_presses < 0 || f.escape_presses < 0 || f.close_requests < 0) {
            error = "line " + std::to_string(number) + " is not a frame: \"" + line + "\"";
            return false;
        }
        char* end = nullptr;
        const std::uint64_t h = got == 7 ? std::strtoull(hash, &end, 16) : 0;
        if (got == 7 && (std::strlen(hash) != 16 || *end != '\0')) {
            error = "line " + std::to_string(number) + " has no state hash of 16 hex digits: \"" + line + "\"";
            return false;
        }
        record.inputs.push_back(f);
        if (got == 7) record.hashes.push_back(h);
    }
    // One missing hash would shift all later ones against their frames, so it is all or none.
    if (!record.hashes.empty() && record.hashes.size() != record.inputs.size()) {
        error = "some frames have a state hash and some have none";
        return false;
    }
    return true;
}

}  // namespace nedor
