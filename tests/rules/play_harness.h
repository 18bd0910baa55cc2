// Shared pieces of the HUD, pop-up, game-over and title tests: a fresh game with a
// recording backend, scripted input, a hand-set clock and the game's random source, the
// late steps of a frame in their order, and a reader that turns the recorded calls back
// into the texts that were drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/frame.h"
#include "game/game_over.h"
#include "game/hud.h"
#include "game/title.h"
#include "render/glyph_text.h"
#include "render/popup.h"
#include "render/recording_backend.h"

namespace nedor::play_testing {

// A clock the test sets; every read may move it on by `step` milliseconds.
struct stepping_clock final : clock_source {
    std::uint32_t now = 0;
    std::uint32_t step = 0;
    int reads = 0;
    std::uint32_t now_ms() override {
        ++reads;
        const std::uint32_t t = now;
        now += step;
        return t;
    }
};

struct play_harness {
    game_state gs;
    recording_backend gl;
    input_counters input;
    random_source rng;
    stepping_clock clock;
    frame_io io{gl, input, rng, clock};

    // Steps 12 to 18 of a frame, with the blending and programme switches of the frame
    // order, for a board whose judging left `no_moves` as given. The board steps and the
    // vanishing tiles belong to other tests.
    void late_steps(bool no_moves) {
        gs.no_moves = no_moves;
        gl.set_blend(blend_mode::normal);
        gl.use_light_program(true);
        draw_level_meter(gs, gl);
        gl.set_blend(blend_mode::additive);
        draw_side_lights(gl);
        popup_pass(gs, gl);
        draw_score_text(gs, gl);
        if (game_is_over(gs)) game_over_step(gs, io);
        title_step(gs, io);
    }
};

// One draw_text call as the recording shows it.
struct drawn_text {
    std::string text;  // glyphs read back from their texture coordinates; '?' for a blank quad
    float left = 0, right = 0, top = 0, bottom = 0;  // span of the placed quads
    float r = 0, g = 0, b = 0, a = 0;                // colour in force
    blend_mode blend = blend_mode::off;
    bool light_program = true;
    float scale() const { return (bottom - top) / 53.0f; }
    float middle() const { return (left + right) * 0.5f; }
};

inline char glyph_of(float u0, float u1) {
    const glyph_tables& g = glyphs();
    for (int k = 0; k < GLYPH_COUNT; ++k)
        if (g.glyph_tex_u[k] == u0 && g.glyph_tex_u[k + 1] == u1)
            return static_cast<char>(k < 10 ? '0' + k : 'a' + (k - 10));
    return '?';
}

// Every text drawn, in order. A glyph texture bind opens a text and the unbind closes it;
// a gap wider than the one-pixel spacing between two glyphs reads as a space.
inline std::vector<drawn_text> texts_of(const recording_backend& rec) {
    std::vector<drawn_text> out;
    float col[4] = {1, 1, 1, 1};
    float tex[2] = {0, 0};
    blend_mode blend = blend_mode::off;
    bool program = true;
    bool open = false;
    std::vector<float> xs, ys, us;  // one text's vertices and their s coordinates
    for (const draw_call& c : rec.calls()) {
        switch (c.kind) {
            case call_kind::color:
                for (int i = 0; i < 4; ++i) col[i] = c.v[i];
                break;
            case call_kind::tex_coord:
                tex[0] = c.v[0];
                tex[1] = c.v[1];
                break;
            case call_kind::blend: blend = static_cast<blend_mode>(static_cast<int>(c.v[0])); break;
            case call_kind::program: program = c.v[0] != 0; break;
            case call_kind::vertex:
                if (open) {
                    xs.push_back(c.v[0]);
                    ys.push_back(c.v[1]);
                    us.push_back(tex[0]);
                }
                break;
            case call_kind::glyph_texture:
                if (c.v[0] != 0) {
                    open = true;
                    xs.clear();
                    ys.clear();
                    us.clear();
                    drawn_text t;
                    t.r = col[0];
                    t.g = col[1];
                    t.b = col[2];
                    t.a = col[3];
                    t.blend = blend;
                    t.light_program = program;
                    out.push_back(t);
                } else if (open) {
                    open = false;
                    drawn_text& t = out.back();
                    for (std::size_t q = 0; q + 3 < xs.size(); q += 4) {
                        const float left = xs[q], right = xs[q + 2];
                        if (q == 0) {
                            t.left = left;
                            t.top = ys[q];
                            t.bottom = ys[q + 1];
                        } else if (left - t.right > 1.01f) {
                            t.text += ' ';
                        }
                        t.text += glyph_of(us[q], us[q + 2]);
                        t.right = right;
                    }
                }
                break;
            default: break;
        }
    }
    return out;
}

// The drawn texts that read `text`.
inline std::vector<drawn_text> texts_reading(const recording_backend& rec, const std::string& text) {
    std::vector<drawn_text> out;
    for (const drawn_text& t : texts_of(rec))
        if (t.text == text) out.push_back(t);
    return out;
}

}  // namespace nedor::play_testing
