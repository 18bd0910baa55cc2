// frame_draws: a frame's batches as the draws a presenter makes, the one way both
// presenters draw. The frame's quads become triangles, each light cut to the part that can
// change a pixel where that pays (light_shapes.h; `sides` 0: every quad as the two
// triangles OpenGL makes of it, (0, 1, 3) and (1, 2, 3)); consecutive runs that need no
// change of state between them are one draw (state_changes.h: next_draw), and where the
// light programme takes the falloff from the vertices, each vertex gets its run's.
//
// A presenter streams `shapes.vertices` (and `falloffs`) into its vertex buffers and
// `shapes.indices` into its index buffer, then for each draw makes the changes of state
// its tracker names and draws `count` indices from `first`. The storage is kept from frame
// to frame, so a frame no larger than one before allocates nothing.
#pragma once

#include <vector>

#include "draw/draw_batches.h"
#include "draw/light_shapes.h"
#include "draw/state_changes.h"

namespace nedor {

struct frame_draws {
    shaped_frame shapes;
    std::vector<batch_draw> draws;  // `first` and `count` in shapes.indices
    std::vector<float> falloffs;    // each vertex's, when the falloff comes from the vertices
};

// The frame's draws, its quads shaped with `sides` (and every cut paying its triangles).
void plan_frame(const draw_batches& frame, int sides, falloff_from from, frame_draws& out);
// The draws (and falloffs) of the triangles already in `out.shapes` (a test's or a
// benchmark's shapes, cut or restated its own way).
void plan_draws(falloff_from from, frame_draws& out);

}  // namespace nedor
