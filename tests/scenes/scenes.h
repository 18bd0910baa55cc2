// The scenes the picture tests and the benchmarks draw: every kind of moment the player
// sees, each a run of whole frames of one game that the game's own rules play from a new
// start: the title screen, the click that starts a game, its refill, clicks chosen by a
// simple player, a level-up, the end of the game and the table.
#pragma once

#include <string>
#include <vector>

#include "draw/draw_api.h"
#include "draw/recording_backend.h"
#include "game/game_driver.h"
#include "game/game_state.h"

namespace nedor::scenes {

// In the order the game reaches them.
struct scene_info {
    const char* name;
    const char* what;  // one line for a person
};
const std::vector<scene_info>& scene_list();

// Watches the scripted game frame by frame. The game is a driver of a game on a screen
// (game_driver.h): a frame draws into the watcher's canvas, or, where the watcher gives
// none, into the driver's picture as the programs draw it, for the watcher to present.
struct scene_watcher {
    virtual ~scene_watcher() = default;
    virtual draw_api* canvas() { return nullptr; }  // where the next frame draws
    // After every frame: the scene it belongs to, or nullptr between scenes.
    virtual void frame_done(const scene_info* scene, game_driver& game) = 0;
};

// Plays the scripted game from program start to the table, at most `max_frames` frames
// of each scene. Throws std::runtime_error if the game does not reach a scene. The
// script itself allocates nothing while it plays.
void play_scenes(scene_watcher& watcher, int max_frames = 200);

using frame_calls = std::vector<draw_call>;

struct scene {
    std::string name;
    std::string what;
    std::vector<frame_calls> frames;  // consecutive frames, each its whole draw list
};

// The number of distinct tiles joined to `start` by links, itself included.
int group_size(const tiles& start);

// The clickable tile whose group is the largest (or the smallest); nullptr when none.
const tiles* pick_group(const game_state& gs, bool largest);

// Every scene's frames, recorded.
std::vector<scene> record_scenes(int max_frames = 200);

}  // namespace nedor::scenes
