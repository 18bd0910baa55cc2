// webgl_presenter: draws a frame's batches with WebGL 2 (OpenGL ES 3.0). Each quad is
// sent as the part of it that can change a pixel where that pays (draw/light_shapes.h): a
// large round light as a polygon around its circle, any other quad as the two triangles
// OpenGL makes of it, (0, 1, 3) and (1, 2, 3), so colours and texture coordinates
// interpolate across the same diagonal as on the desktop. The frame's vertices are
// streamed into one vertex buffer and each vertex's falloff (its run's) into another; the
// triangles of a frame with a light cut into an index buffer of their own, a frame with
// none is drawn from the index buffer of quads. The light programme reads the falloff
// from its vertices, so consecutive runs in one programme, blending and texture are one
// draw (draw/state_changes.h: next_draw): a
// full board is a few draws, not one a run. A draw's state picks one of three programmes
// (webgl/webgl_shaders.h: light, plain or text, the glyph texture staying bound for the
// text) and the blending, each changed only where a draw needs another than the last draw
// left (draw/state_changes.h, as the desktop presenter does).
//
// Each draw costs the browser's command path far more than the desktop's driver, which
// is why the browser merges runs and the desktop does not: on the desktop's software
// renderer a quad that shares a draw with others is rounded differently on a few pixels,
// and its presenter keeps the pictures of one draw a run.
//
// A presenter made with `shapes` false draws every quad whole, from an index buffer of
// quads, as the game drew before its lights had shapes: the benchmarks draw the two side
// by side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/draw_batches.h"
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
    unsigned index_buffer = 0;        // the two triangles of each quad, for frames of quads
    unsigned shape_index_buffer = 0;  // a frame's triangles, for frames of shapes
};

// The places of the vertex attributes in every programme.
enum webgl_attribute : unsigned { kPositionAttribute = 0, kTexCoordAttribute, kColourAttribute, kFalloffAttribute };

// Builds the programmes, the glyph texture (from the pixels built into the program, with
// their mipmap levels) and the buffers, and sets the state every frame relies on, with a
// WebGL 2 context current. On failure returns false with one line naming what failed.
bool setup_webgl(webgl_resources& out, std::string& error);

// One programme of the presenters' vertex shader and the fragment shader `fragment` (named
// `what` in the error), its attributes in their places and the pixel mapping set; it is
// left in use. On failure returns false with one line naming what failed.
bool build_webgl_program(const char* fragment, const char* what, unsigned& out, std::string& error);

// The pieces a presenter of batched frames is made of (the game's, and the tests' way of
// drawing one run at a time that it is held to):
// blending on or off, with the desktop's factors;
void set_webgl_blend(blend_mode mode);
// the bound index buffer holding the two triangles of each of at least `quads` quads,
// (0, 1, 3) and (1, 2, 3) as OpenGL splits a quad, from `room`, the quads it holds now;
// returns the quads it holds;
std::size_t fit_quad_indices(std::size_t room, std::size_t quads);
// `bytes` from `data` into the start of `buffer`, bound to GL_ARRAY_BUFFER, whose store of
// `store_bytes` is made anew, twice the size, only when a frame outgrows it;
void stream_webgl_buffer(unsigned buffer, const void* data, std::size_t bytes, std::size_t& store_bytes);
// the same into the index buffer `buffer`, left bound to GL_ELEMENT_ARRAY_BUFFER (a
// presenter of quads binds its own again);
void stream_webgl_indices(unsigned buffer, const void* data, std::size_t bytes, std::size_t& store_bytes);
// the quads of `count` vertices from vertex `first`, four a quad;
void draw_webgl_quads(std::size_t first, std::size_t count);
// the triangles of `count` indices from index `first` in the bound index buffer.
void draw_webgl_triangles(std::size_t first, std::size_t count);

class webgl_presenter {
public:
    explicit webgl_presenter(const webgl_resources& resources, bool shapes = true)
        : res_(resources), shapes_(shapes) {}

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);
    void draw_quads(const draw_batches& frame);
    void draw_shapes(const draw_batches& frame);
    // The falloffs and `vertices` streamed, then `runs` in as few draws as their states
    // allow, as quads of four vertices or triangles of the index buffer.
    void draw_runs(const std::vector<batch_vertex>& vertices, const std::vector<batch_run>& runs, bool quads);

    webgl_resources res_;
    bool shapes_;
    state_tracker state_;
    shaped_frame shaped_;
    std::vector<float> falloffs_;  // each vertex's, this frame
    std::size_t quads_room_ = 0;  // quads the index buffer holds, drawing quads
    std::size_t index_bytes_ = 0;  // size of the index buffer's store, drawing shapes
    std::size_t vertex_bytes_ = 0;  // size of the vertex buffer's store
    std::size_t falloff_bytes_ = 0;  // size of the falloff buffer's store
};

}  // namespace nedor
