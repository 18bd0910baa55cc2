/*
 * Stores each drawing call as a kind with four floats, and turns that list into a hash, a replay
 * on another backend, or quads and texts. Recording interprets nothing: colour, texture coordinate
 * and state are worked out afterwards by read_calls, which walks the list from the start and
 * reports to callbacks. quads() and texts() are two sets of callbacks over that walk, so they
 * agree on what was in force at each point.
 */
#include "draw/recording_backend.h"

#include "draw/glyph_text.h"

namespace nedor {

namespace {

// Arguments a call doesn't use stay 0, so hash_calls can add all four values of any call and equal
// calls hash alike.
draw_call make(call_kind kind, float a = 0, float b = 0, float c = 0, float d = 0) {
    draw_call call{kind};
    call.v[0] = a;
    call.v[1] = b;
    call.v[2] = c;
    call.v[3] = d;
    return call;
}

// What the calls so far leave in force.
struct pen_state {
    // Each reading starts from these defaults, so state set by calls that clear() has dropped does
    // not carry over into later readings.
    float col[4] = {1, 1, 1, 1};
    float tex[2] = {0, 0};
    bool light_program = true;  // as the OpenGL set-up leaves it, with blending off
    float falloff = 0;
    blend_mode blend = blend_mode::off;
    bool glyph_texture = false;
};

// The one reading of a call list: hands each finished quad, with the state it was drawn
// in, to on_quad(quad), and the state at each bind or unbind of the glyph texture to
// on_glyphs(pen).
template <class OnQuad, class OnGlyphs>
void read_calls(const std::vector<draw_call>& calls, OnQuad on_quad, OnGlyphs on_glyphs) {
    pen_state pen;
    recorded_quad quad{};
    int corners = 0;
    for (const draw_call& c : calls) {
        switch (c.kind) {
            // Corners left over from an unfinished quad are dropped here, so a new block starts at
            // corner 0.
            case call_kind::begin_quads: corners = 0; break;
            case call_kind::end_quads: break;
            case call_kind::color:
                for (int i = 0; i < 4; ++i) pen.col[i] = c.v[i];
                break;
            case call_kind::tex_coord:
                pen.tex[0] = c.v[0];
                pen.tex[1] = c.v[1];
                break;
            case call_kind::vertex:
                // Colour and texture coordinate are copied for each corner, which lets one quad
                // hold a gradient.
                quad.corner[corners] = {c.v[0],     c.v[1],     pen.tex[0], pen.tex[1],
                                        pen.col[0], pen.col[1], pen.col[2], pen.col[3]};
                // The fourth vertex completes a quad, not end_quads, so a block of 8 vertices
                // reports two. Resetting the count also keeps the index within 0 to 3. The drawing
                // state is the one in force at that fourth vertex.
                if (++corners == 4) {
                    quad.light_program = pen.light_program;
                    quad.falloff = pen.falloff;
                    quad.blend = pen.blend;
                    quad.glyph_texture = pen.glyph_texture;
                    on_quad(quad);
                    corners = 0;
                }
                break;
            case call_kind::program: pen.light_program = c.v[0] != 0; break;
            case call_kind::falloff: pen.falloff = c.v[0]; break;
            case call_kind::blend: pen.blend = static_cast<blend_mode>(static_cast<int>(c.v[0])); break;
            case call_kind::glyph_texture:
                pen.glyph_texture = c.v[0] != 0;
                // Called after the pen is updated, so the callback can tell a bind from an unbind
                // by pen.glyph_texture.
                on_glyphs(pen);
                break;
        }
    }
}

// The character of the glyph between two texture coordinates, '?' for any other span.
char glyph_of(float u0, float u1) {
    // The match is exact: both coordinates must equal neighbouring entries of the table, which
    // therefore needs GLYPH_COUNT + 1 of them. Entries 0 to 9 are digits and letters follow, so k
    // = 12 gives 'a' + 2, a 'c'.
    const glyph_tables& g = glyphs();
    for (int k = 0; k < GLYPH_COUNT; ++k)
        if (g.glyph_tex_u[k] == u0 && g.glyph_tex_u[k + 1] == u1)
            return static_cast<char>(k < 10 ? '0' + k : 'a' + (k - 10));
    return '?';
}

}  // namespace

void hash_calls(fnv_hash& h, const std::vector<draw_call>& calls) {
    // The count goes in first, so that what is hashed after this list cannot pass for more of its
    // calls.
    h.add(static_cast<std::uint64_t>(calls.size()));
    for (const draw_call& c : calls) {
        h.add(static_cast<std::uint8_t>(c.kind));
        for (float v : c.v) h.add(v);
    }
}

// Sets no state of its own: whatever is in force in `gl` beforehand applies until a recorded call
// changes it.
void replay(const std::vector<draw_call>& calls, draw_api& gl) {
    for (const draw_call& c : calls) {
        switch (c.kind) {
            case call_kind::begin_quads: gl.begin_quads(); break;
            case call_kind::end_quads: gl.end_quads(); break;
            case call_kind::color: gl.color(c.v[0], c.v[1], c.v[2], c.v[3]); break;
            case call_kind::tex_coord: gl.tex_coord(c.v[0], c.v[1]); break;
            case call_kind::vertex: gl.vertex(c.v[0], c.v[1]); break;
            case call_kind::program: gl.use_light_program(c.v[0] != 0); break;
            case call_kind::falloff: gl.set_falloff(c.v[0]); break;
            case call_kind::blend: gl.set_blend(static_cast<blend_mode>(static_cast<int>(c.v[0]))); break;
            case call_kind::glyph_texture: gl.bind_glyph_texture(c.v[0] != 0); break;
        }
    }
}

void recording_backend::begin_quads() { calls_.push_back(make(call_kind::begin_quads)); }
void recording_backend::end_quads() { calls_.push_back(make(call_kind::end_quads)); }
void recording_backend::color(float r, float g, float b, float a) {
    calls_.push_back(make(call_kind::color, r, g, b, a));
}
void recording_backend::tex_coord(float s, float t) { calls_.push_back(make(call_kind::tex_coord, s, t)); }
void recording_backend::vertex(float x, float y) { calls_.push_back(make(call_kind::vertex, x, y)); }
// Flags are stored as 1 or 0, and read_calls and replay turn them back with a test against 0.
void recording_backend::use_light_program(bool on) { calls_.push_back(make(call_kind::program, on ? 1.0f : 0.0f)); }
void recording_backend::set_falloff(float falloff) { calls_.push_back(make(call_kind::falloff, falloff)); }
void recording_backend::set_blend(blend_mode mode) {
    calls_.push_back(make(call_kind::blend, static_cast<float>(mode)));
}
void recording_backend::bind_glyph_texture(bool bound) {
    calls_.push_back(make(call_kind::glyph_texture, bound ? 1.0f : 0.0f));
}

std::vector<recorded_quad> recording_backend::quads() const {
    std::vector<recorded_quad> out;
    // The quad passed in is reused for the next one, so it has to be copied out here.
    read_calls(
        calls_, [&](const recorded_quad& q) { out.push_back(q); }, [](const pen_state&) {});
    return out;
}

std::vector<recorded_text> recording_backend::texts() const {
    std::vector<recorded_text> out;
    // True between a bind and its unbind. Each bind appends a text first, so out.back() exists
    // whenever this is set.
    bool open = false;
    int glyphs_placed = 0;
    read_calls(
        calls_,
        [&](const recorded_quad& q) {
            if (!open) return;
            recorded_text& t = out.back();
            // Corner 0 is taken as top left, corner 1 as bottom left and corner 2 as bottom right.
            const float left = q.corner[0].x, right = q.corner[2].x;
            if (glyphs_placed == 0) {
                t.left = left;
                t.top = q.corner[0].y;
                t.bottom = q.corner[1].y;
            } else if (left - t.right > 1.01f) {
                // With the last glyph ending at x = 100, one starting at 101 follows directly,
                // while one at 108 gets a space. However wide the gap, it adds a single space, and
                // none is added before the first glyph or after the last.
                t.text += ' ';
            }
            t.text += glyph_of(q.corner[0].s, q.corner[2].s);
            t.right = right;
            ++glyphs_placed;
        },
        [&](const pen_state& pen) {
            open = pen.glyph_texture;
            if (!open) return;
            glyphs_placed = 0;
            recorded_text t;
            // The colour is fixed at the bind; a change between glyphs does not show in the text.
            t.r = pen.col[0];
            t.g = pen.col[1];
            t.b = pen.col[2];
            t.a = pen.col[3];
            t.blend = pen.blend;
            t.light_program = pen.light_program;
            out.push_back(t);
        });
    return out;
}

std::vector<recorded_text> recording_backend::texts_reading(std::string_view text) const {
    std::vector<recorded_text> out;
    // Reads the whole recording again on each call. The comparison is exact, so `text` must have
    // single spaces and '?' where a glyph was not recognised.
    for (const recorded_text& t : texts())
        if (t.text == text) out.push_back(t);
    return out;
}

}  // namespace nedor
