// still_watch: tells a loop when stepping the game is pointless. The frame is a function
// of the state and its input; so when a frame whose input was quiet (no press, no key, no
// close request) leaves the whole state as it found it, and no rule reads the clock (only
// the title screen does), every following quiet frame would leave it so too and draw the
// same picture. The loop may then wait for the next event instead of stepping, and step
// again as soon as one arrives: nothing the player could see or the game could remember
// is lost. It costs one state hash a quiet frame (bench/frame_bench.cpp measures it),
// none on the title screen or in a frame with input.
#pragma once

#include <cstdint>

#include "base/frame_input.h"
#include "game/game_state.h"

namespace nedor {

class still_watch {
public:
    // After each frame, with the input the frame had: whether the game is now still.
    // Every frame of the game must pass through here, so that the state before a frame
    // is the state after the one before it.
    bool after_frame(const game_state& gs, const frame_input& in);

private:
    std::uint64_t last_hash_ = 0;
    bool known_ = false;
};

}  // namespace nedor
