// Recorded games and their replay. A game is recorded as the clock's reading it started
// from and, frame by frame, its input (frame_input) and the hash of the whole state after
// the frame (state_hash). Played again headless from the same start, each frame given its
// recorded input, every frame must end in the same state, bit for bit; the replay stops
// where the game ended (the exit test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/frame_input.h"
#include "game/game_driver.h"

namespace nedor {

struct recorded_game {
    std::uint32_t start_clock_ms = 0;
    std::vector<frame_input> inputs;
    std::vector<std::uint64_t> hashes;  // after each frame; may be empty (nothing to check)
};

struct replay_result {
    long frames = 0;           // frames played
    long first_mismatch = -1;  // the first frame whose state differs from the record, or -1
    bool ended = false;        // the exit test ended the game, as it would have the program
};

// Plays `record` on `game`, a new game driver started from the record's clock (made by
// replay_driver): at most `until` frames when that is not negative.
replay_result replay(const recorded_game& record, game_driver& game, long until = -1);

// The frame `game` has just run, added to `record`: the input it ran, its press
// included, and the hash of the state after it.
void record_frame(recorded_game& record, const game_driver& game);

// The headless game a record is replayed on.
inline game_driver replay_driver(const recorded_game& record) {
    return game_driver(record.start_clock_ms, frames_go::nowhere);
}

// A record as text, one line a frame, and back. read_record gives false with a reason in
// `error` for text that is not a record (a record of an earlier version of the game is
// refused too: its inputs and hashes mean other things).
std::string write_record(const recorded_game& record);
bool read_record(const std::string& text, recorded_game& record, std::string& error);

}  // namespace nedor
