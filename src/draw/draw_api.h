// draw_api: the one narrow door between the game and the screen, close to immediate mode.
// The game's drawing operations (light quads, meter shapes, text, tiles, pop-ups, HUD)
// speak only to this interface. On the way to the screen the batching backend gathers a
// frame's calls into runs of quads (draw_batches.h), which a presenter draws; the
// recording backend keeps every call so tests can check a vertex, a colour or a whole
// frame's draw list to the float; the plain OpenGL backend makes each call one OpenGL
// call, the reference the batched picture is held to.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

namespace nedor {

enum class blend_mode {
    off,       // blending disabled
    normal,    // source alpha, one minus source alpha
    additive,  // source alpha, one
};

struct draw_api {
    virtual ~draw_api() = default;

    virtual void begin_quads() = 0;
    virtual void end_quads() = 0;
    virtual void color(float r, float g, float b, float a) = 0;
    virtual void tex_coord(float s, float t) = 0;
    virtual void vertex(float x, float y) = 0;

    virtual void use_light_program(bool on) = 0;  // the soft-light programme, or none
    virtual void set_falloff(float falloff) = 0;  // the light programme's uniform
    virtual void set_blend(blend_mode mode) = 0;
    virtual void bind_glyph_texture(bool bound) = 0;  // on texture unit 0
};

}  // namespace nedor
