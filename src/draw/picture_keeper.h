// picture_keeper: decides which frames reach the screen. Every frame draws into the
// keeper's batching backend; the frame needs drawing only when its batches differ from
// the picture on the screen, or when the screen has lost that picture (the window was
// exposed, restored or resized). A still picture (a board at rest, the settled table)
// then costs the rules and the batching, and nothing on the screen's side. The storage
// for both pictures is taken up front, so a frame allocates nothing.
#pragma once

#include "draw/draw_batches.h"

namespace nedor {

class picture_keeper {
public:
    picture_keeper();

    // The backend the next frame draws into; its batches start empty.
    draw_api& begin_frame();

    // Whether the last frame drawn must go to the screen: its picture is not the one the
    // screen shows, or the screen has lost it.
    bool needs_drawing() const {
        if (!next_is_latest_) return lost_;  // the last frame is the one on the screen
        return lost_ || !shown_valid_ || !next_.same_picture_as(shown_);
    }
    // The last frame drawn, shown or not.
    const draw_batches& frame() const { return next_is_latest_ ? next_ : shown_; }

    // The last frame drawn is now the picture on the screen.
    void shown();
    // The screen no longer holds the picture (exposed, restored, resized, or not shown).
    void lose_picture() { lost_ = true; }

private:
    batching_backend backend_;
    draw_batches next_;
    draw_batches shown_;
    bool next_is_latest_ = false;  // no frame has been drawn since the last was shown
    bool shown_valid_ = false;
    bool lost_ = false;
};

}  // namespace nedor
