/*
 * Shapes a frame's quads into triangles first, because the draws and falloffs are both derived
 * from `out.shapes`.
 */
#include "draw/frame_draws.h"

namespace nedor {

void plan_frame(const draw_batches& frame, int sides, falloff_from from, frame_draws& out) {
    shape_frame(frame, out.shapes, sides);
    plan_draws(from, out);
}

void plan_draws(falloff_from from, frame_draws& out) {
    out.draws.clear();
    batch_draw d;
    for (std::size_t run = 0; run < out.shapes.runs.size();) {
        // The returned index starts the next draw, so it must pass `run` or the loop never ends.
        run = next_draw(out.shapes.runs, run, d, from);
        out.draws.push_back(d);
    }
    if (from == falloff_from::vertices)
        vertex_falloffs(out.shapes, out.falloffs);
    else
        out.falloffs.clear();
}

}  // namespace nedor
