// The shaders of the WebGL 2 presenter, in GLSL ES 3.00. WebGL has no fixed-function
// pipeline, so the three ways the desktop draws become three small programmes:
//   light  the soft-light shader with the desktop's arithmetic, line for line (the
//          desktop's text, desktop/opengl/shader_sources.h, is the formula, and
//          tests/units/light_formula_test.cpp holds this one to it), its falloff from a
//          vertex attribute (the same at a quad's four corners, passed on `flat`, so each
//          fragment gets that very value), so that quads of any falloff share a draw;
//   plain  fixed-function vertex colours (the background, the full-window glow);
//   text   fixed-function texturing with the glyph texture, modulated by the colour; the
//          texture holds the strip's coverage alone, in its one channel, the alpha of a
//          white texel.
// Each does what the desktop's fixed-function stages do around its shader: vertex colours
// are clamped to [0, 1] before they are interpolated, and a fragment whose alpha is
// exactly 0 is discarded (the desktop's alpha test, NOTEQUAL 0). The pixel mapping is the
// desktop's orthographic matrix, passed as a uniform.
#pragma once

namespace nedor {

inline constexpr const char* WEBGL_VERTEX_SOURCE = R"(#version 300 es
uniform mat4 pixel_to_clip;
in vec2 position;
in vec2 tex_coord;
in vec4 colour;
in float falloff;
out vec2 vTexCoord;
out vec4 vColour;
flat out float vFalloff;
void main(void) {
 vTexCoord = tex_coord;
 vFalloff = falloff;
 gl_Position = pixel_to_clip * vec4(position, 0.0, 1.0);
 vColour = clamp(colour, 0.0, 1.0);
}
)";

inline constexpr const char* WEBGL_LIGHT_FRAGMENT_SOURCE = R"(#version 300 es
precision highp float;
in vec2 vTexCoord;
in vec4 vColour;
flat in float vFalloff;
out vec4 fragColour;
void main (void){
 float falloff = vFalloff;
 vec4 color = vColour;
 vec2 dir = vec2(2.0*(vTexCoord-0.5));
 float gradient = 1.0-length(dir);
 if(gradient<=0.0){ discard; }
 if(falloff>0.0) gradient = min(falloff,gradient)/falloff;
 gradient = gradient*gradient*gradient*(gradient*(gradient*6.0-15.0)+10.0);
 fragColour = vec4(color.r,color.g,color.b,color.a*gradient);
 if(fragColour.a == 0.0) discard;
}
)";

inline constexpr const char* WEBGL_PLAIN_FRAGMENT_SOURCE = R"(#version 300 es
precision highp float;
in vec2 vTexCoord;
in vec4 vColour;
out vec4 fragColour;
void main (void){
 if(vColour.a == 0.0) discard;
 fragColour = vColour;
}
)";

inline constexpr const char* WEBGL_TEXT_FRAGMENT_SOURCE = R"(#version 300 es
precision highp float;
uniform sampler2D glyphs;
in vec2 vTexCoord;
in vec4 vColour;
out vec4 fragColour;
void main (void){
 fragColour = vColour * vec4(1.0, 1.0, 1.0, texture(glyphs, vTexCoord).r);
 if(fragColour.a == 0.0) discard;
}
)";

}  // namespace nedor
