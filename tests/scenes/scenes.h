// The scenes the picture tests and the rendering benchmark draw: every kind of moment
// the player sees, each a run of whole frames recorded from real game states that the
// game's own rules reach from a new start (the title screen, a click, a refill, clicks
// chosen by a simple player, a level-up, the end of the game and the table).
#pragma once

#include <string>
#include <vector>

#include "render/recording_backend.h"

namespace nedor::scenes {

using frame_calls = std::vector<draw_call>;

struct scene {
    std::string name;
    std::string what;                // one line for a person
    std::vector<frame_calls> frames;  // consecutive frames, each its whole draw list
};

// Plays one game from the start and records its scenes, in this order: title screen,
// board filling, full board at rest, play with pop-ups, a big clear, level-up flash,
// game-over burst, high-score table. Frames per scene are capped at `max_frames`.
// Throws std::runtime_error if the game does not reach a scene.
std::vector<scene> record_scenes(int max_frames = 150);

}  // namespace nedor::scenes
