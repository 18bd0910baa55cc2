// webgl_presenter: draws a frame's batches with WebGL 2 (OpenGL ES 3.0). The frame's
// vertices are streamed into one vertex buffer; each quad is drawn as the two triangles
// OpenGL makes of it, (0, 1, 3) and (1, 2, 3), from an index buffer, so colours and
// texture coordinates interpolate across the same diagonal as on the desktop. A run's
// drawing state picks one of three programmes (webgl/webgl_shaders.h: light, plain or
// text, the glyph texture staying bound for the text), the falloff and the blending, each
// changed only where a run needs another than the last run left (draw/state_changes.h,
// as the desktop presenter does).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/draw_batches.h"
#include "draw/state_changes.h"

namespace nedor {

struct webgl_resources {
    unsigned light_program = 0;
    int falloff_location = -1;
    unsigned plain_program = 0;
    unsigned text_program = 0;
    unsigned glyph_texture = 0;
    unsigned vertex_buffer = 0;
    unsigned index_buffer = 0;
};

// Builds the programmes, the glyph texture (from the pixels built into the program, with
// their mipmap levels) and the buffers, and sets the state every frame relies on, with a
// WebGL 2 context current. On failure returns false with one line naming what failed.
bool setup_webgl(webgl_resources& out, std::string& error);

class webgl_presenter {
public:
    explicit webgl_presenter(const webgl_resources& resources) : res_(resources) {}

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);
    void make_room(std::size_t quads);

    webgl_resources res_;
    state_tracker state_;
    std::size_t quads_room_ = 0;  // quads the index buffer holds
    std::size_t vertex_bytes_ = 0;  // size of the vertex buffer's store
};

}  // namespace nedor
