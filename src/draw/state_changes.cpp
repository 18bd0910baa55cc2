#include "draw/state_changes.h"

namespace nedor {

state_changes state_tracker::next(const batch_state& s) {
    state_changes c;
    c.programme = !known_ || s.light_program != light_;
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
    if (c.texture) texture_ = c.texture_bound;
    known_ = true;
    return c;
}

}  // namespace nedor
