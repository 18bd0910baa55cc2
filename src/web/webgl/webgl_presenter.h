// webgl_presenter: draws a frame's batches with WebGL 2 (OpenGL ES 3.0) the way both
// presenters draw (draw/frame_draws.h): the frame's triangles streamed into one vertex
// buffer, each vertex's falloff (its run's) into another and the indices into an index
// buffer, then one glDrawElements a draw. The light programme reads the falloff from its
// vertices, so consecutive runs in one programme, blending and texture are one draw: a
// full board is a few draws, not one a run (each draw costs the browser's command path far
// more than the desktop's driver). A draw's state picks one of three programmes
// (web/webgl/webgl_shaders.h: light, plain or text, the glyph texture staying bound for the
// text) and the blending, each changed only where a draw needs another than the last draw
// left (draw/state_changes.h, as the desktop presenter does).
//
// `sides` is the light polygon's (draw/light_shapes.h), 0 for every quad whole; with
// `merge` false every run is a draw of its own. The benchmarks and the page's picture
// tests draw those ways side by side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/draw_batches.h"
#include "draw/frame_draws.h"
#include "draw/light_shapes.h"
#include "draw/state_changes.h"

namespace nedor {

struct webgl_resources {
    unsigned light_program = 0;
    unsigned plain_program = 0;
    unsigned text_program = 0;
    unsigned glyph_texture = 0;
    unsigned vertex_buffer = 0;
    unsigned falloff_buffer = 0;  // a float a vertex
    unsigned index_buffer = 0;    // a frame's triangles
};

// The places of the vertex attributes in every programme.
enum webgl_attribute : unsigned { kPositionAttribute = 0, kTexCoordAttribute, kColourAttribute, kFalloffAttribute };

// Builds the programmes, the glyph texture (from the coverage built into the program, with
// its mipmap levels) and the buffers, and sets the state every frame relies on, with a
// WebGL 2 context current. On failure returns false with one line naming what failed.
bool setup_webgl(webgl_resources& out, std::string& error);

// One programme of the presenters' vertex shader and the fragment shader `fragment` (named
// `what` in the error), its attributes in their places and the pixel mapping set; it is
// left in use. On failure returns false with one line naming what failed.
bool build_webgl_program(const char* fragment, const char* what, unsigned& out, std::string& error);

// Blending on or off, with the desktop's factors.
void set_webgl_blend(blend_mode mode);

class webgl_presenter {
public:
    explicit webgl_presenter(const webgl_resources& resources, int sides = kLightSides, bool merge = true)
        : res_(resources), sides_(sides), from_(merge ? falloff_from::vertices : falloff_from::uniform) {}

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);

    webgl_resources res_;
    int sides_;
    falloff_from from_;
    state_tracker state_;
    frame_draws planned_;
    std::size_t index_bytes_ = 0;    // size of the index buffer's store
    std::size_t vertex_bytes_ = 0;   // size of the vertex buffer's store
    std::size_t falloff_bytes_ = 0;  // size of the falloff buffer's store
};

}  // namespace nedor
