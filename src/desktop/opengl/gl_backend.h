// gl_backend: the drawing interface on OpenGL 2.0 immediate mode, each call of the game
// one OpenGL call. The game reaches the screen through the batches and the presenter;
// this plain path is the reference they are held to (the picture tests and the rendering
// benchmark draw the same frames both ways), and the OpenGL tests and the icon tool draw
// through it.
#pragma once

#include "draw/draw_api.h"
#include "desktop/opengl/gl_setup.h"

namespace nedor {

class gl_backend final : public draw_api {
public:
    explicit gl_backend(const gl_resources& resources) : res_(resources) {}

    void begin_quads() override;
    void end_quads() override;
    void color(float r, float g, float b, float a) override;
    void tex_coord(float s, float t) override;
    void vertex(float x, float y) override;
    void use_light_program(bool on) override;
    void set_falloff(float falloff) override;
    void set_blend(blend_mode mode) override;
    void bind_glyph_texture(bool bound) override;

private:
    gl_resources res_;
};

}  // namespace nedor
