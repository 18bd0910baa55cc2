#include "game/game_driver.h"

namespace nedor {

game_driver::game_driver(std::uint32_t start_clock_ms, frames_go frames) {
    start_game_state(gs_, start_clock_ms);
    if (frames == frames_go::to_a_screen) picture_.emplace();
}

step_result game_driver::step(const frame_input& in) {
    if (!picture_) return step(in, nothing_);
    const frame_input& input = with_next_press(in);
    return watched(run_frame(gs_, input, picture_->begin_frame()).exit);
}

step_result game_driver::step(const frame_input& in, draw_api& gl) {
    const frame_input& input = with_next_press(in);
    return watched(run_frame(gs_, input, gl).exit);
}

// The frame's input: the one given, with the oldest waiting press when it brings none.
const frame_input& game_driver::with_next_press(const frame_input& in) {
    last_input_ = in;
    scene_press next;
    if (in.left_presses == 0 && presses_.pop(next)) {
        last_input_.left_presses = 1;
        last_input_.press_x = next.x;
        last_input_.press_y = next.y;
    }
    return last_input_;
}

// Every frame of a game on a screen passes the still watch, so that it compares each
// state with the one just before it. A press still waiting wakes the next step anyway.
step_result game_driver::watched(bool exit) {
    step_result result;
    result.exit = exit;
    if (picture_) {
        still_ = stillness_.after_frame(gs_, last_input_);
        result.still = still();
    }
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
