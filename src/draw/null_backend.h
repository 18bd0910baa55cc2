// null_backend: a draw_api that draws nothing and keeps nothing, for headless runs (long
// test games, benchmarks) whose memory must not grow with the frames.
#pragma once

#include "draw/draw_api.h"

namespace nedor {

struct null_backend final : draw_api {
    void begin_quads() override {}
    void end_quads() override {}
    void color(float, float, float, float) override {}
    void tex_coord(float, float) override {}
    void vertex(float, float) override {}
    void use_light_program(bool) override {}
    void set_falloff(float) override {}
    void set_blend(blend_mode) override {}
    void bind_glyph_texture(bool) override {}
};

}  // namespace nedor
