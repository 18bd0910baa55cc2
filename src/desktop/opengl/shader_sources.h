// The soft-light shader: a quad's texture coordinates become a round light whose edge
// softness is the `falloff` uniform. GLSL 1.10 (no version line), lines joined by CR LF.
// This text is the light's formula: the browser's shader (web/webgl/webgl_shaders.h) is
// held to it line for line, and the lights' shapes (draw/light_shapes.h) to its values,
// by tests/units/light_formula_test.cpp; the OpenGL tests hold the compiled shader to the
// shapes' values pixel by pixel.
#pragma once

#include <string_view>

namespace nedor {

inline constexpr std::string_view LIGHT_VERTEX_SOURCE =
    "varying vec2 vTexCoord;\r\n"
    "varying vec3 v;\r\n"
    "void main(void) {\r\n"
    " vTexCoord = gl_MultiTexCoord0.xy;\r\n"
    " gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * gl_Vertex;\r\n"
    " v = gl_Position.xyz;\r\n"
    " gl_FrontColor = gl_Color;\r\n"
    "}";

inline constexpr std::string_view LIGHT_FRAGMENT_SOURCE =
    "uniform float falloff;\r\n"
    "varying vec2 vTexCoord;\r\n"
    "void main (void){\r\n"
    " vec4 color = gl_Color;\r\n"
    " vec2 dir = vec2(2.0*(vTexCoord-0.5));\r\n"
    " float gradient = 1.0-length(dir);\r\n"
    " if(gradient<=0.0){ gl_FragColor=vec4(0.0,0.0,0.0,0.0); return;}\r\n"
    " if(falloff>0.0) gradient = min(falloff,gradient)/falloff;\r\n"
    " gradient = gradient*gradient*gradient*(gradient*(gradient*6.0-15.0)+10.0);\r\n"
    " gl_FragColor = vec4(color.r,color.g,color.b,color.a*gradient);\r\n"
    "}";

}  // namespace nedor
