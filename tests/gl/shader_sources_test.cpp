// The soft-light shader sources as handed to the driver: exact lengths, CR LF between
// lines and none after the last, no version line (so both compile as GLSL 1.10), and the
// lines themselves.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "desktop/opengl/shader_sources.h"

namespace nedor {
namespace {

// Splits at CR LF; a lone CR or LF anywhere is reported by the caller's checks.
std::vector<std::string> lines_of(std::string_view source) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = source.find("\r\n", start)) != std::string_view::npos; start = at + 2)
        out.emplace_back(source.substr(start, at - start));
    out.emplace_back(source.substr(start));
    return out;
}

struct source_case {
    const char* name;
    std::string_view source;
    std::size_t length;
    std::vector<std::string> lines;
};

TEST(ShaderSources, LengthsLineBreaksAndLines) {
    const source_case cases[] = {
        {"vertex",
         LIGHT_VERTEX_SOURCE,
         219,
         {"varying vec2 vTexCoord;", "varying vec3 v;", "void main(void) {", " vTexCoord = gl_MultiTexCoord0.xy;",
          " gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * gl_Vertex;", " v = gl_Position.xyz;",
          " gl_FrontColor = gl_Color;", "}"}},
        {"fragment",
         LIGHT_FRAGMENT_SOURCE,
         438,
         {"uniform float falloff;", "varying vec2 vTexCoord;", "void main (void){", " vec4 color = gl_Color;",
          " vec2 dir = vec2(2.0*(vTexCoord-0.5));", " float gradient = 1.0-length(dir);",
          " if(gradient<=0.0){ gl_FragColor=vec4(0.0,0.0,0.0,0.0); return;}",
          " if(falloff>0.0) gradient = min(falloff,gradient)/falloff;",
          " gradient = gradient*gradient*gradient*(gradient*(gradient*6.0-15.0)+10.0);",
          " gl_FragColor = vec4(color.r,color.g,color.b,color.a*gradient);", "}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.source.size(), c.length);
        EXPECT_EQ(lines_of(c.source), c.lines);
        // Every CR is followed by LF and every LF preceded by CR; nothing after the last line.
        for (std::size_t i = 0; i < c.source.size(); ++i) {
            if (c.source[i] == '\r') {
                EXPECT_TRUE(i + 1 < c.source.size() && c.source[i + 1] == '\n') << "at " << i;
            }
            if (c.source[i] == '\n') {
                EXPECT_TRUE(i > 0 && c.source[i - 1] == '\r') << "at " << i;
            }
            EXPECT_NE(c.source[i], '\0') << "at " << i;
        }
        EXPECT_EQ(c.source.back(), '}');
        EXPECT_EQ(c.source.find("#version"), std::string_view::npos);
    }
}

}  // namespace
}  // namespace nedor
