#include "game/game_driver.h"

namespace nedor {

game_driver::game_driver(std::uint32_t start_clock_ms, frames_go frames) {
    start_game_state(gs_, start_clock_ms);
    if (frames == frames_go::to_a_screen) picture_.emplace();
}

step_result game_driver::step(const frame_input& in) {
    if (!picture_) return step(in, nothing_);
    return watched(in, run_frame(gs_, in, picture_->begin_frame()).exit);
}

step_result game_driver::step(const frame_input& in, draw_api& gl) { return watched(in, run_frame(gs_, in, gl).exit); }

// Every frame of a game on a screen passes the still watch, so that it compares each
// state with the one just before it.
step_result game_driver::watched(const frame_input& in, bool exit) {
    step_result result;
    result.exit = exit;
    if (picture_) result.still = still_ = stillness_.after_frame(gs_, in);
    return result;
}

const draw_batches* game_driver::picture_to_present() const {
    if (!picture_ || !picture_->needs_drawing()) return nullptr;
    return &picture_->frame();
}

void game_driver::presented() {
    if (picture_) picture_->shown();
}

void game_driver::lose_picture() {
    if (picture_) picture_->lose_picture();
}

}  // namespace nedor
