// The soft light's formula, written three times over (the desktop's GLSL 1.10 fragment
// shader, the browser's GLSL ES one, the lights' shapes in C++), held to one: every line
// of the desktop shader's arithmetic stands as it is in the browser's, and the C++ gives
// the formula's values at its landmarks. (The OpenGL tier holds the desktop's shader to
// the C++ pixel by pixel: tests/gl/soft_light_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/opengl/shader_sources.h"
#include "draw/light_shapes.h"
#include "web/webgl/webgl_shaders.h"

namespace nedor {
namespace {

std::vector<std::string> lines_of(std::string_view source) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= source.size();) {
        std::size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string line(source.substr(at, end - at));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

TEST(LightFormula, TheBrowsersShaderHasTheDesktopsArithmeticLineForLine) {
    const std::vector<std::string> desktop = lines_of(LIGHT_FRAGMENT_SOURCE);
    const std::vector<std::string> web = lines_of(WEBGL_LIGHT_FRAGMENT_SOURCE);
    // The lines that compute the light: the distance, the edge, the falloff, the smooth
    // step and the colour (the desktop writes a zero colour where the browser discards).
    const std::vector<std::string> arithmetic = {
        " vec2 dir = vec2(2.0*(vTexCoord-0.5));",
        " float gradient = 1.0-length(dir);",
        " if(falloff>0.0) gradient = min(falloff,gradient)/falloff;",
        " gradient = gradient*gradient*gradient*(gradient*(gradient*6.0-15.0)+10.0);",
        " gl_FragColor = vec4(color.r,color.g,color.b,color.a*gradient);",
    };
    for (const std::string& line : arithmetic) {
        SCOPED_TRACE(line);
        EXPECT_EQ(std::count(desktop.begin(), desktop.end(), line), 1) << "in the desktop's shader";
        std::string in_web = line;
        if (line.rfind(" gl_FragColor", 0) == 0) in_web.replace(1, 12, "fragColour");
        EXPECT_EQ(std::count(web.begin(), web.end(), in_web), 1) << "in the browser's shader";
    }
}

TEST(LightFormula, TheShapesComputeTheShadersValues) {
    struct landmark {
        float distance, falloff, strength;
    };
    const landmark table[] = {
        {0, 0.5f, 1},         // the centre: full strength
        {0.5f, 0.5f, 1},      // within 1 - falloff, still full
        {0.75f, 0.5f, 0.5f},  // halfway down the falloff: half, after the smooth step
        {0.5f, 0, 0.5f},      // no falloff: the plain cone, half at half the radius
        {0.5f, -1, 0.5f},     // a falloff below 0 is none
        {1, 0.1f, 0},         // the rim and beyond: nothing
        {1.5f, 0.9f, 0},
    };
    for (const landmark& l : table) {
        SCOPED_TRACE(testing::Message() << "distance " << l.distance << ", falloff " << l.falloff);
        EXPECT_FLOAT_EQ(light_strength(l.distance, l.falloff), l.strength);
    }
    // The smooth step itself, off the landmarks: 6g^5 - 15g^4 + 10g^3 of g = 1 - 0.8.
    const double g = 0.2;
    EXPECT_NEAR(light_strength(0.8f, 0), 6 * g * g * g * g * g - 15 * g * g * g * g + 10 * g * g * g, 1e-6);
}

}  // namespace
}  // namespace nedor
