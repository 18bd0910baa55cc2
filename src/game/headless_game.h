// headless_game: one game without a window, for tests, benchmarks and tools: a game
// driver (game_driver.h; headless unless asked to keep a picture as the programs do) and
// the input its next frame gets, whose clock moves on 16 ms (about 60 frames a second)
// after every frame. Frames draw into the backend the caller passes, or into the
// driver's picture, or into nothing.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <cstdint>

#include "base/frame_input.h"
#include "game/board.h"
#include "game/frame.h"
#include "game/game_driver.h"
#include "game/game_state.h"

namespace nedor {

struct headless_game {
    game_driver driver;
    game_state& gs = driver.state();
    frame_input next;             // what the next frame gets from outside
    std::uint32_t frame_ms = 16;  // the clock's step after each frame

    explicit headless_game(std::uint32_t start_clock_ms = 0, frames_go frames = frames_go::nowhere)
        : driver(start_clock_ms, frames) {
        next.clock_ms = start_clock_ms;
    }
    headless_game(const headless_game&) = delete;
    headless_game& operator=(const headless_game&) = delete;

    // One whole frame drawn into `gl` (or into nothing), with the input gathered since the
    // last one; the next frame's input starts empty, its clock frame_ms later.
    step_result frame(draw_api& gl) { return driver.step(take_next(), gl); }
    step_result frame() { return driver.step(take_next()); }

    // A left press at (x, y) in the scene, for the next frame.
    void click(int x, int y) {
        ++next.left_presses;
        next.press_x = x;
        next.press_y = y;
    }

    // Whether a press is on its way or waits in the state for a step to take it.
    bool press_waiting() const { return next.left_presses > 0 || gs.untaken.left_presses > 0; }

    // No refill under way and every tile at rest in its own cell.
    bool settled() const { return !gs.spawn_active && board_at_rest(gs); }

    // Whole frames, drawn into nothing, until the board has settled; false if it has not
    // after `max_frames`.
    bool settle(int max_frames) {
        for (int i = 0; i < max_frames && !settled(); ++i) frame();
        return settled();
    }

private:
    frame_input take_next() {
        const frame_input in = next;
        next = frame_input{};
        next.clock_ms = in.clock_ms + frame_ms;
        return in;
    }
};

}  // namespace nedor
