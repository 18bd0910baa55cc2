// state_tracker: a presenter is told to change exactly what a run's state needs and
// nothing the driver already holds; next_draw: runs that differ only in their falloff
// are one draw when the falloff comes with the vertices; vertex_falloffs: each vertex
// carries its run's falloff.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/recording_backend.h"
#include "draw/state_changes.h"
#include "scenes.h"

namespace nedor {
namespace {

batch_state light(float falloff, blend_mode blend = blend_mode::normal) {
    batch_state s;
    s.light_program = true;
    s.falloff = falloff;
    s.blend = blend;
    return s;
}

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
    const step steps[] = {
        {"first run: everything is set, the texture unbound", light(0.5f), true, true, true, true, false},
        {"the same state again", light(0.5f), false, false, false, false, false},
        {"another falloff", light(0.9f), false, true, false, false, false},
        {"another blending", light(0.9f, blend_mode::additive), false, false, true, false, false},
        {"text: programme off, texture bound", fixed(true, blend_mode::additive), true, false, false, true, true},
        {"the glyph texture unbound", fixed(false, blend_mode::additive), false, false, false, true, false},
        {"the background: nothing but blending", fixed(false, blend_mode::off), false, false, true, false, false},
        {"the light back on with the falloff it kept", light(0.9f, blend_mode::off), true, false, false, false, false},
        {"the texture flag of a light run counts for nothing",
         [] {
             batch_state s = light(0.9f, blend_mode::off);
             s.glyph_texture = true;
             return s;
         }(),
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
        if (c.texture) {
            EXPECT_EQ(c.texture_bound, s.bound);
        }
    }
}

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

// Frames of runs, each given as its states in order (runs of one, two and three quads in
// turn, their vertices one after the other), and the draws they must make: for each
// draw, how many runs it takes in.
struct grouping_case {
    const char* what;
    std::vector<batch_state> states;
    std::vector<std::size_t> runs_per_draw;
};

draw_batches frame_of(const std::vector<batch_state>& states) {
    draw_batches b;
    std::uint32_t first = 0;
    for (std::size_t k = 0; k < states.size(); ++k) {
        batch_run r;
        r.state = states[k];
        r.first = first;
        r.count = static_cast<std::uint32_t>(4 * (k % 3 + 1));  // runs of one to three quads
        first += r.count;
        b.runs.push_back(r);
    }
    b.vertices.resize(first);
    return b;
}

TEST(NextDraw, RunsThatNeedNoChangeBetweenThemAreOneDraw) {
    const grouping_case cases[] = {
        {"one run", {light(0.5f)}, {1}},
        {"halos and bodies of a board: falloffs alternate",
         {light(0.1f), light(0.9f), light(0.1f), light(0.9f), light(0.3f)},
         {5}},
        {"another blending ends a draw",
         {light(0.1f), light(0.9f), light(0.9f, blend_mode::additive), light(0.2f, blend_mode::additive)},
         {2, 2}},
        {"blending off, normal and additive are three",
         {light(0.5f, blend_mode::off), light(0.5f, blend_mode::normal), light(0.5f, blend_mode::additive)},
         {1, 1, 1}},
        {"the programme off ends a draw, and text is a draw of its own",
         {light(0.1f), fixed(false), fixed(true), fixed(true, blend_mode::normal), light(0.8f)},
         {1, 1, 2, 1}},
        {"a light run's texture flag does not split it",
         {light(0.1f),
          [] {
              batch_state s = light(0.4f);
              s.glyph_texture = true;
              return s;
          }()},
         {2}},
        {"a light run's falloff with the programme off does not split it",
         {[] {
              batch_state s = fixed(false);
              s.falloff = 0.3f;
              return s;
          }(),
          fixed(false)},
         {2}},
    };
    for (const grouping_case& c : cases) {
        SCOPED_TRACE(c.what);
        const draw_batches frame = frame_of(c.states);
        std::vector<std::size_t> got;
        std::uint32_t next_vertex = 0;
        batch_draw d;
        for (std::size_t i = 0; i < frame.runs.size();) {
            const std::size_t after = next_draw(frame.runs, i, d);
            ASSERT_GT(after, i);
            got.push_back(after - i);
            // The draw covers its runs' vertices exactly, in the state of its first run.
            EXPECT_EQ(d.first, next_vertex);
            EXPECT_EQ(d.first, frame.runs[i].first);
            EXPECT_EQ(d.count, frame.runs[after - 1].first + frame.runs[after - 1].count - d.first);
            EXPECT_EQ(d.state, frame.runs[i].state);
            next_vertex = d.first + d.count;
            i = after;
        }
        EXPECT_EQ(got, c.runs_per_draw);
        EXPECT_EQ(next_vertex, frame.vertices.size());
    }
}

TEST(NextDraw, RunsWhoseVerticesDoNotFollowOnAreNotMerged) {
    draw_batches frame = frame_of({light(0.1f), light(0.2f)});
    frame.runs[1].first += 4;  // a gap of one quad
    batch_draw d;
    EXPECT_EQ(next_draw(frame.runs, 0, d), 1u);
    EXPECT_EQ(d.count, frame.runs[0].count);
}

// Every frame of the scripted game: its draws take in every run, in order, each draw as
// many runs as can share it; a board full of tiles, a halo and a body a tile, each in a
// run of its own, is a handful of draws.
TEST(NextDraw, EveryFrameOfTheGameIsItsRunsInAsFewDrawsAsTheStatesAllow) {
    constexpr std::size_t kMostDrawsWithTheBoardFull = 12;
    batching_backend batcher;
    draw_batches batches;
    for (const scenes::scene& s : scenes::record_scenes()) {
        SCOPED_TRACE(s.name);
        std::size_t most_draws = 0, most_runs = 0;
        for (const scenes::frame_calls& calls : s.frames) {
            batcher.begin_frame(batches);
            replay(calls, batcher);
            std::size_t draws = 0;
            std::uint32_t next_vertex = 0;
            batch_draw d, last;
            for (std::size_t run = 0; run < batches.runs.size(); ++draws) {
                const std::size_t after = next_draw(batches.runs, run, d);
                ASSERT_EQ(d.first, next_vertex);
                for (std::size_t r = run; r < after; ++r) ASSERT_TRUE(same_draw_state(batches.runs[r].state, d.state));
                if (draws > 0) {
                    ASSERT_FALSE(same_draw_state(last.state, d.state)) << "two draws could have been one";
                }
                next_vertex = d.first + d.count;
                last = d;
                run = after;
            }
            ASSERT_EQ(next_vertex, batches.vertices.size());
            most_draws = std::max(most_draws, draws);
            most_runs = std::max(most_runs, batches.runs.size());
        }
        if (s.name == "rest" || s.name == "play") {
            EXPECT_GT(most_runs, 200u) << "the board should be full";
            EXPECT_LE(most_draws, kMostDrawsWithTheBoardFull);
        }
    }
}

TEST(VertexFalloffs, EachVertexHasItsRunsFalloffAndZeroWithoutTheLight) {
    batch_state text = fixed(true);
    text.falloff = 0.5f;  // left from a light before it: no part of a run without the light
    const draw_batches frame = frame_of({light(0.25f), text, light(0.75f, blend_mode::additive)});
    std::vector<float> falloffs(100, -1.0f);  // longer than the frame, with values that must go
    vertex_falloffs(frame, falloffs);
    std::vector<float> expected;
    expected.insert(expected.end(), 4, 0.25f);
    expected.insert(expected.end(), 8, 0.0f);
    expected.insert(expected.end(), 12, 0.75f);
    EXPECT_EQ(falloffs, expected);
}

TEST(VertexFalloffs, AFrameNoLargerThanTheLastKeepsTheStorage) {
    std::vector<float> falloffs;
    vertex_falloffs(frame_of({light(0.1f), light(0.2f), light(0.3f)}), falloffs);
    const float* storage = falloffs.data();
    const std::size_t capacity = falloffs.capacity();
    vertex_falloffs(frame_of({light(0.4f)}), falloffs);
    EXPECT_EQ(falloffs.size(), 4u);
    EXPECT_EQ(falloffs.data(), storage);
    EXPECT_EQ(falloffs.capacity(), capacity);
}

}  // namespace
}  // namespace nedor
