// The soak: whole games, each on a fresh game from program start, played by a hostile
// player whose every choice comes from a generator seeded for that game: a wait on the
// title screen, the click that starts the game, clicks at random places and moments
// (during refills and flashes too), bursts of dozens of presses between two frames (each
// waiting for a step of its own, as a front end hands them to the game driver), long
// pauses, then the game over, the table and the click back to the title. Some games
// start at a late level, so that the last levels and the wrap to the first are played.
// After every frame the board's invariants are checked (soak.cpp lists them); the first
// broken one stops the soak and says which game and frame, with the command that replays
// it to that frame.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_state.h"
#include "game/replay.h"

namespace nedor::soak {

struct options {
    std::uint64_t seed = 20261215;
    long first_game = 0;  // games are numbered; each has its own generator
    long games = 100;
    long until_frame = -1;     // stop the (single) game at this frame and describe it
    int late_level_every = 8;  // every so many games starts at level 26 to 28 (0: none)
};

struct totals {
    long games = 0;
    long frames = 0;
    long presses = 0;
    long clears = 0;
    long level_ups = 0;
    long wraps = 0;  // level 28 to level 1
    int highest_level = 1;
    long games_past_level_1 = 0;
    std::size_t peak_live_tiles = 0;
    std::size_t peak_vanishing = 0;
    double seconds = 0;
};

struct failure {
    long game = -1;
    long frame = -1;
    std::string what;
};

// Runs the games; false at the first broken invariant, with `failed` filled.
bool run(const options& opt, totals& sum, failure& failed);

// The game and the frame being played, as a few words.
const char* where_now();

// The command that replays a failure to its frame.
std::string replay_command(const options& opt, const failure& failed);

// One game of the soak, played and recorded with its state hash after every frame.
recorded_game record_game(std::uint64_t seed, long game, int late_level_every = 0);

// A few lines about the game at its last frame (for a replay stopped at a frame).
std::string describe(const game_state& gs);

}  // namespace nedor::soak
