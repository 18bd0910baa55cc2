// The frames the picture comparison draws on both sides, natively with OpenGL on llvmpipe
// and in the browser with WebGL 2: every k-th frame of every scene of the scripted game
// (tests/scenes), each with the hash of its draw list, so that each side can tell that
// it draws the very frame the other drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/draw_batches.h"
#include "scenes.h"

namespace nedor::pictures {

struct chosen_frame {
    std::string scene;
    int index = 0;           // the frame's place in its scene
    std::uint64_t hash = 0;  // of its draw list
    draw_batches batches;    // as the game's presenter gets them
};

std::vector<chosen_frame> choose_frames(int step);

// "scene index hash", the line each side writes or checks for a frame.
std::string describe(const chosen_frame& f);

}  // namespace nedor::pictures
