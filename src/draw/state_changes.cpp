/*
 * Cuts a frame into few draws and few driver changes. next_draw joins neighbouring runs that
 * same_draw_state accepts, and state_tracker compares each state with those it was given before,
 * so its answers hold only if the caller applies them in order. vertex_falloffs lays out the
 * per-vertex values that let runs of unequal falloff join.
 */
#include "draw/state_changes.h"

#include <algorithm>

namespace nedor {

state_changes state_tracker::next(const batch_state& s) {
    state_changes c;
    c.programme = !known_ || s.light_program != light_;
    // known_ is not enough here: after a first run with the light off it is true, yet no falloff
    // has been set.
    c.falloff = s.light_program && (!falloff_set_ || s.falloff != falloff_);
    c.blend = !known_ || s.blend != blend_;
    if (!s.light_program && (!known_ || s.glyph_texture != texture_)) {
        c.texture = true;
        c.texture_bound = s.glyph_texture;
    } else if (!known_) {
        c.texture = true;
        c.texture_bound = false;
    }
    light_ = s.light_program;
    if (c.falloff) {
        falloff_ = s.falloff;
        falloff_set_ = true;
    }
    blend_ = s.blend;
    // A light run leaves texture_ alone, so glyph runs on either side of it need no rebinding.
    if (c.texture) texture_ = c.texture_bound;
    known_ = true;
    return c;
}

bool same_draw_state(const batch_state& a, const batch_state& b, falloff_from from) {
    if (a.light_program != b.light_program || a.blend != b.blend) return false;
    if (!a.light_program) return a.glyph_texture == b.glyph_texture;
    return from == falloff_from::vertices || a.falloff == b.falloff;
}

// Reads runs[i] unchecked, so i must be below runs.size().
std::size_t next_draw(const std::vector<batch_run>& runs, std::size_t i, batch_draw& out, falloff_from from) {
    out.state = runs[i].state;
    out.first = runs[i].first;
    out.count = runs[i].count;
    for (++i; i < runs.size(); ++i) {
        const batch_run& r = runs[i];
        // With first 0 and count 6, a run at 6 joins and one at 8 ends the draw.
        if (!same_draw_state(r.state, out.state, from) || r.first != out.first + out.count) break;
        out.count += r.count;
    }
    return i;
}

void vertex_falloffs(const draw_batches& frame, std::vector<float>& out) {
    out.resize(frame.vertices.size());
    for (const batch_run& r : frame.runs) {
        const float falloff = r.state.light_program ? r.state.falloff : 0.0f;
        std::fill(out.begin() + r.first, out.begin() + r.first + r.count, falloff);
    }
}

void vertex_falloffs(const shaped_frame& frame, std::vector<float>& out) {
    out.resize(frame.vertices.size());
    for (const batch_run& r : frame.runs) {
        const float falloff = r.state.light_program ? r.state.falloff : 0.0f;
        // Here first and count range over indices, so a vertex shared by a run's triangles is
        // written repeatedly with the same value.
        for (std::uint32_t i = r.first; i < r.first + r.count; ++i) out[frame.indices[i]] = falloff;
    }
}

}  // namespace nedor
