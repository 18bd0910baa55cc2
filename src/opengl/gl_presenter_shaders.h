// The light programme of the desktop presenter: the soft-light shader of
// draw/shader_sources.h with the same arithmetic, line for line, taking its falloff from
// a vertex attribute instead of a uniform, so that quads of any falloff share a draw.
// The presenter gives the four corners of a quad the same falloff, and a varying that is
// the same at every corner interpolates to that very value at every fragment.
#pragma once

#include <string_view>

namespace nedor {

inline constexpr std::string_view BATCH_LIGHT_VERTEX_SOURCE =
    "attribute float vertex_falloff;\n"
    "varying vec2 vTexCoord;\n"
    "varying float vFalloff;\n"
    "void main(void) {\n"
    " vTexCoord = gl_MultiTexCoord0.xy;\n"
    " gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * gl_Vertex;\n"
    " vFalloff = vertex_falloff;\n"
    " gl_FrontColor = gl_Color;\n"
    "}\n";

inline constexpr std::string_view BATCH_LIGHT_FRAGMENT_SOURCE =
    "varying vec2 vTexCoord;\n"
    "varying float vFalloff;\n"
    "void main (void){\n"
    " float falloff = vFalloff;\n"
    " vec4 color = gl_Color;\n"
    " vec2 dir = vec2(2.0*(vTexCoord-0.5));\n"
    " float gradient = 1.0-length(dir);\n"
    " if(gradient<=0.0){ gl_FragColor=vec4(0.0,0.0,0.0,0.0); return;}\n"
    " if(falloff>0.0) gradient = min(falloff,gradient)/falloff;\n"
    " gradient = gradient*gradient*gradient*(gradient*(gradient*6.0-15.0)+10.0);\n"
    " gl_FragColor = vec4(color.r,color.g,color.b,color.a*gradient);\n"
    "}\n";

}  // namespace nedor
