// Shared pieces of the HUD, pop-up, game-over and title tests: a fresh headless game with
// a recording backend, scripted input, a hand-set clock and the game's random source, and
// the late steps of the real frame.
#pragma once

#include <cstdint>

#include "draw/recording_backend.h"
#include "game/frame.h"
#include "game/game_over.h"
#include "game/headless_game.h"
#include "game/hud.h"
#include "game/popup.h"
#include "game/title.h"

namespace nedor::play_testing {

struct play_harness {
    headless_game game;
    recording_backend gl;
    game_state& gs = game.gs;
    input_counters& input = game.input;
    random_source& rng = game.rng;
    manual_clock& clock = game.clock;
    frame_io io = game.io(gl);

    // Steps 12 to 18 of the frame, for a board whose judging left `no_moves` as given.
    // The board steps belong to other tests.
    void late_steps(bool no_moves) {
        gs.no_moves = no_moves;
        nedor::late_steps(gs, io);
    }
};

}  // namespace nedor::play_testing
