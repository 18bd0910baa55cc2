/*
 * Gathers immediate-mode calls into vertices and runs. Each vertex call copies the pen into the
 * pending quad; the fourth hands the quad to add_quad, which drops it if it cannot show, or else
 * appends it to the last run or a new one. begin_frame must come first, as quads have no
 * destination before it, though state and pen changes are still kept.
 */
#include "draw/draw_batches.h"

#include <algorithm>

#include "values/constants.h"

namespace nedor {

namespace {

// True when the quad can colour no pixel: wholly beyond one edge of the window, clear at
// every corner (alpha interpolates to 0 everywhere and the alpha test passes only
// non-zero alpha), or too faint to show while blending.
bool colours_nothing(const batch_vertex (&q)[4], const batch_state& state) {
    bool left = true, right = true, above = true, below = true;
    float alpha = 0;
    for (const batch_vertex& v : q) {
        left = left && v.x <= 0;
        right = right && v.x >= SCREEN_WIDTH;
        above = above && v.y <= 0;
        below = below && v.y >= SCREEN_HEIGHT;
        // The largest corner alpha bounds every interpolated one, so testing it alone covers the
        // whole quad.
        alpha = std::max(alpha, v.a);
    }
    if (left || right || above || below) return true;
    if (!(alpha > 0)) return true;
    return state.blend != blend_mode::off && alpha < kFaintestAlpha;
}

}  // namespace

bool batch_vertex::operator==(const batch_vertex& o) const {
    return x == o.x && y == o.y && s == o.s && t == o.t && r == o.r && g == o.g && b == o.b && a == o.a;
}

bool batch_state::operator==(const batch_state& o) const {
    if (light_program != o.light_program || blend != o.blend) return false;
    // The ignored field may differ freely: two light states with unequal glyph_texture still share
    // a run.
    return light_program ? falloff == o.falloff : glyph_texture == o.glyph_texture;
}

void draw_batches::reserve(std::size_t quads, std::size_t run_count) {
    vertices.reserve(quads * 4);
    runs.reserve(run_count);
}

void draw_batches::clear() {
    vertices.clear();
    runs.clear();
    quads_left_out = 0;
}

void batching_backend::begin_frame(draw_batches& out) {
    // The pointer is kept, so `out` must stay alive while quads are being added.
    out_ = &out;
    out.clear();
    corners_ = 0;
}

void batching_backend::color(float r, float g, float b, float a) {
    pen_.r = r;
    pen_.g = g;
    pen_.b = b;
    pen_.a = a;
}

void batching_backend::tex_coord(float s, float t) {
    pen_.s = s;
    pen_.t = t;
}

void batching_backend::vertex(float x, float y) {
    pen_.x = x;
    pen_.y = y;
    quad_[corners_++] = pen_;
    if (corners_ == 4) {
        corners_ = 0;
        if (out_ != nullptr) add_quad();
    }
}

void batching_backend::add_quad() {
    if (colours_nothing(quad_, state_)) {
        ++out_->quads_left_out;
        return;
    }
    // State is compared only when a visible quad completes, so switching away and back with
    // nothing shown between them does not split a run.
    if (out_->runs.empty() || out_->runs.back().state != state_) {
        batch_run run;
        run.state = state_;
        run.first = static_cast<std::uint32_t>(out_->vertices.size());
        out_->runs.push_back(run);
    }
    out_->vertices.insert(out_->vertices.end(), std::begin(quad_), std::end(quad_));
    out_->runs.back().count += 4;
}

}  // namespace nedor
