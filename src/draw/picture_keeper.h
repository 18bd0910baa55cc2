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

    // Whether the frame just drawn must go to the screen.
    bool needs_drawing() const { return lost_ || !shown_valid_ || !next_.same_picture_as(shown_); }
    const draw_batches& frame() const { return next_; }

    // The frame just drawn is now the picture on the screen.
    void shown();
    // The screen no longer holds the picture (exposed, restored, resized, or not shown).
    void lose_picture() { lost_ = true; }

private:
    batching_backend backend_;
    draw_batches next_;
    draw_batches shown_;
    bool shown_valid_ = false;
    bool lost_ = false;
};

}  // namespace nedor
