// headless_game: one game with everything a frame takes from outside, for tests,
// benchmarks and tools: the state, scripted input, the game's fixed random source and a
// clock that moves on 16 ms (about 60 frames a second) after every frame. Frames draw
// into the backend the caller passes, or into nothing.
#pragma once

#include <cstdint>

#include "base/clock_source.h"
#include "base/input_counters.h"
#include "base/random_source.h"
#include "draw/null_backend.h"
#include "game/board.h"
#include "game/frame.h"
#include "game/game_state.h"

namespace nedor {

struct headless_game {
    game_state gs;
    null_backend nothing;
    input_counters input;
    random_source rng;
    manual_clock clock;
    std::uint32_t frame_ms = 16;  // the clock's step after each frame

    headless_game() { start_game_state(gs, clock); }
    headless_game(const headless_game&) = delete;
    headless_game& operator=(const headless_game&) = delete;

    // What a frame or one of its steps takes from outside, drawing into `gl`.
    frame_io io(draw_api& gl) { return frame_io{gl, input, rng, clock}; }
    frame_io io() { return io(nothing); }

    // One whole frame (steps 1 to 18) drawn into `gl`, then the clock moves on.
    void frame(draw_api& gl) {
        frame_io with = io(gl);
        run_frame(gs, with);
        clock.now += frame_ms;
    }
    void frame() { frame(nothing); }

    // A left press at (x, y), read by the next frame that takes presses.
    void click(int x, int y) {
        input.pointer_x = x;
        input.pointer_y = y;
        ++input.left_presses;
    }

    // No refill under way and every tile at rest in its own cell.
    bool settled() const { return !gs.spawn_active && board_at_rest(gs); }

    // Whole frames, drawn into nothing, until the board has settled; false if it has not
    // after `max_frames`.
    bool settle(int max_frames) {
        for (int i = 0; i < max_frames && !settled(); ++i) frame();
        return settled();
    }
};

}  // namespace nedor
