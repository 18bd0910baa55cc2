// state_tracker: a presenter is told to change exactly what a run's state needs and
// nothing the driver already holds.
#include <gtest/gtest.h>

#include "draw/state_changes.h"

namespace nedor {
namespace {

// A run with the light programme on. glyph_texture keeps its default, since the tracker is
// expected to ignore it for such a run.
batch_state light(float falloff, blend_mode blend = blend_mode::normal) {
    batch_state s;
    s.light_program = true;
    s.falloff = falloff;
    s.blend = blend;
    return s;
}

// A run with the light programme off. falloff stays at its default, so a tracker that took it over
// here would forget the value the light last used.
batch_state fixed(bool texture, blend_mode blend = blend_mode::normal) {
    batch_state s;
    s.light_program = false;
    s.glyph_texture = texture;
    s.blend = blend;
    return s;
}

TEST(StateTracker, ChangesOnlyWhatTheRunNeeds) {
    struct step {
        const char* what;
        batch_state state;
        bool programme, falloff, blend, texture, bound;
    };
    // One tracker goes through the rows in turn, so what a row expects depends on the rows above
    // it, and moving or inserting one changes the later ones. The falloff 0.9 set in the third row
    // is still held when the light returns in the eighth, which therefore expects only the
    // programme to change.
    const step steps[] = {
        {"first run: everything is set, the texture unbound", light(0.5f), true, true, true, true, false},
        {"the same state again", light(0.5f), false, false, false, false, false},
        {"another falloff", light(0.9f), false, true, false, false, false},
        {"another blending", light(0.9f, blend_mode::additive), false, false, true, false, false},
        {"text: programme off, texture bound", fixed(true, blend_mode::additive), true, false, false, true, true},
        {"the glyph texture unbound", fixed(false, blend_mode::additive), false, false, false, true, false},
        {"the background: nothing but blending", fixed(false, blend_mode::off), false, false, true, false, false},
        {"the light back on with the falloff it kept", light(0.9f, blend_mode::off), true, false, false, false, false},
        {"the texture flag of a light run counts for nothing", [] { batch_state s = light(0.9f, blend_mode::off);
                                                                  s.glyph_texture = true; return s; }(),
         false, false, false, false, false},
    };
    state_tracker tracker;
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        const state_changes c = tracker.next(s.state);
        EXPECT_EQ(c.programme, s.programme);
        EXPECT_EQ(c.falloff, s.falloff);
        EXPECT_EQ(c.blend, s.blend);
        EXPECT_EQ(c.texture, s.texture);
        // texture_bound counts only together with a reported texture change; in the other rows the
        // last column is not checked.
        if (c.texture) {
            EXPECT_EQ(c.texture_bound, s.bound);
        }
    }
}

// A new tracker holds no known state, so even values equal to a default must be reported as
// changes.
TEST(StateTracker, AFirstRunWithoutTheLightBindsWhatItNeeds) {
    state_tracker tracker;
    const state_changes c = tracker.next(fixed(true, blend_mode::off));
    EXPECT_TRUE(c.programme);
    EXPECT_FALSE(c.falloff);  // no falloff is set while the programme is off
    EXPECT_TRUE(c.blend);
    EXPECT_TRUE(c.texture);
    EXPECT_TRUE(c.texture_bound);
    // The falloff is set the first time the light goes on, whatever its value.
    EXPECT_TRUE(tracker.next(light(0)).falloff);
}

}  // namespace
}  // namespace nedor
