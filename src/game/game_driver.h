// game_driver: the protocol around a frame, once for every driver of the game. It owns
// the one game_state, and for a game on a screen the still watch and the picture keeper.
// A front end (the desktop program, the web program) only turns its events into presses
// and one frame_input a step, keeps its own pace and presents the picture it is handed:
//
//   press(x, y)             a press at a place on the scene; presses wait in the order
//                           they were made (base/press_queue.h) and each step gives the
//                           frame at most one, so none is merged with another or lost;
//   step(input)             runs the frame (frame.h) and tells whether the game ended and
//                           whether it is now still (still_watch.h): every following quiet
//                           frame would change nothing, so the front end may wait for
//                           its next event instead of stepping;
//   picture_to_present()    the frame's picture when it differs from the one the screen
//                           shows or the screen has lost it (picture_keeper.h), else null;
//   presented()             that picture is now on the screen;
//   lose_picture()          the screen no longer holds it (exposed, resized, a lost GPU
//                           context);
//   last_input()            the input the last frame ran, its press included: what a
//                           recorder keeps (replay.h), so a replay plays each press at
//                           the step it was given.
//
// A headless driver (the replay, the soak, the tests' and benchmarks' games) keeps no
// picture and does not watch for stillness: its frames draw into nothing, or into the
// backend it passes to step, and cost no more than the frame itself.
#pragma once

#include <cstdint>
#include <optional>

#include "base/frame_input.h"
#include "base/press_queue.h"
#include "draw/draw_api.h"
#include "draw/null_backend.h"
#include "draw/picture_keeper.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "game/still_watch.h"

namespace nedor {

enum class frames_go {
    to_a_screen,  // into the picture keeper, with the still watch
    nowhere,      // into nothing: a headless game
};

struct step_result {
    bool exit = false;   // the exit test found a close request or an Escape press
    bool still = false;  // the game would not change until the next input, and no press waits
};

class game_driver {
public:
    // A new game, started from the clock's reading `start_clock_ms`.
    explicit game_driver(std::uint32_t start_clock_ms, frames_go frames = frames_go::to_a_screen);
    game_driver(const game_driver&) = delete;
    game_driver& operator=(const game_driver&) = delete;

    // A press at (x, y) in the scene's pixels, for a coming step; false when too many wait
    // already and it is refused.
    bool press(int x, int y) { return presses_.push({x, y}); }

    // One frame with the input gathered since the last; when `in` brings no press, the
    // oldest press waiting is the frame's.
    step_result step(const frame_input& in);
    // One frame drawn into `gl` instead (a test's recording, a benchmark's batches); the
    // picture keeper is not told.
    step_result step(const frame_input& in, draw_api& gl);

    const draw_batches* picture_to_present() const;
    void presented();
    void lose_picture();

    // The last step left the game still, and no press waits: nothing changes until the
    // next input. The one answer every front end sleeps on.
    bool still() const { return still_ && presses_.empty(); }
    const frame_input& last_input() const { return last_input_; }
    int presses_waiting() const { return presses_.size(); }
    game_state& state() { return gs_; }
    const game_state& state() const { return gs_; }

private:
    const frame_input& with_next_press(const frame_input& in);
    step_result watched(bool exit);

    game_state gs_;
    null_backend nothing_;
    still_watch stillness_;
    std::optional<picture_keeper> picture_;  // a game on a screen's alone
    press_queue presses_;
    frame_input last_input_;
    bool still_ = false;
};

}  // namespace nedor
