// The soft light's formula stands in each shader language once, and once in C++ (the
// lights' shapes). The desktop's GLSL 1.10 fragment shader is the one text: the browser's
// GLSL ES shader is held to it here, line for line, read from the desktop's own text
// through the few words the two languages spell otherwise; and the C++ is held to the
// shader's values at its landmarks. (The OpenGL tier holds the desktop's shader to the
// C++ pixel by pixel: tests/gl/soft_light_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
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

// The lines of a shader's main function, between its opening line and its closing brace.
std::vector<std::string> body_of(std::string_view source) {
    const std::vector<std::string> lines = lines_of(source);
    const auto open = std::find(lines.begin(), lines.end(), "void main (void){");
    const auto close = std::find(open, lines.end(), "}");
    if (open == lines.end() || close == lines.end()) return {};
    return {open + 1, close};
}

// What GLSL 1.10's fixed-function words are in the browser's GLSL ES: the colour comes in
// and goes out by variables of the shader's own, and a fragment the desktop writes as
// nothing (which its alpha test drops) is discarded.
const std::pair<std::string_view, std::string_view> kInTheBrowsersWords[] = {
    {"gl_FragColor=vec4(0.0,0.0,0.0,0.0); return;", "discard; "},
    {"gl_FragColor", "fragColour"},
    {"gl_Color", "vColour"},
};

std::string in_the_browsers_words(std::string line) {
    for (const auto& [desktop, browser] : kInTheBrowsersWords)
        for (std::size_t at; (at = line.find(desktop)) != std::string::npos;) line.replace(at, desktop.size(), browser);
    return line;
}

TEST(LightFormula, TheBrowsersShaderHasTheDesktopsArithmeticLineForLine) {
    const std::vector<std::string> desktop = body_of(LIGHT_FRAGMENT_SOURCE);
    const std::vector<std::string> web = body_of(WEBGL_LIGHT_FRAGMENT_SOURCE);
    ASSERT_GE(desktop.size(), 5u) << "the desktop's fragment shader has no main function of its lines";
    std::vector<std::string> wanted;
    for (const std::string& line : desktop) wanted.push_back(in_the_browsers_words(line));
    // The browser's main function is the desktop's, between the falloff taken from its
    // vertex attribute and its own alpha test.
    const auto found = std::search(web.begin(), web.end(), wanted.begin(), wanted.end());
    EXPECT_NE(found, web.end()) << "the desktop's lines, in the browser's words, do not stand together in the "
                                << "browser's shader:\n  " << testing::PrintToString(wanted) << "\nin\n  "
                                << testing::PrintToString(web);
    EXPECT_EQ(web.size(), wanted.size() + 2) << testing::PrintToString(web);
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
        {0.8f, 0, 0.05792f},  // near the rim: the smooth step's own value at 0.2
        {0.1f, 0, 0.99144f},  // and at 0.9
        {1, 0.1f, 0},         // the rim and beyond: nothing
        {1.5f, 0.9f, 0},
    };
    for (const landmark& l : table) {
        SCOPED_TRACE(testing::Message() << "distance " << l.distance << ", falloff " << l.falloff);
        EXPECT_NEAR(light_strength(l.distance, l.falloff), l.strength, 1e-6);
    }
    // Off the landmarks: the smooth step falls from 1 to 0 without a rise, and as much
    // above half on one side of the middle as below it on the other.
    float before = 1;
    for (int i = 0; i <= 100; ++i) {
        const float d = i / 100.0f;
        SCOPED_TRACE(testing::Message() << "distance " << d);
        const float s = light_strength(d, 0);
        EXPECT_LE(s, before);
        EXPECT_NEAR(s + light_strength(1 - d, 0), 1, 1e-6);
        before = s;
    }
}

}  // namespace
}  // namespace nedor
