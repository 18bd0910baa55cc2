/*
 * Builds the quads and draw states that the light tests share. Each case pairs four corners from
 * `make_quad`, directly or through `round_light`, with a state from `light_state` and a limit on
 * the pixels its shape may take. Nothing is drawn or measured here, and no state is kept between
 * calls: `shape_cases` makes a new list each time, and the last two functions turn a case's name
 * into text for test output.
 */
#include "light_cases.h"

#include <cctype>
#include <cmath>

namespace nedor::cases {

// Only these three fields are set; the rest of the state keeps its defaults.
batch_state light_state(float falloff, blend_mode blend) {
    batch_state s;
    s.light_program = true;
    s.falloff = falloff;
    s.blend = blend;
    return s;
}

quad make_quad(float cx, float cy, float w, float h, float degrees, float s0, float t0, float s1, float t1, float top,
               float bottom) {
    // The arc cosine of -1 is pi, so this turns degrees into radians.
    const double a = degrees * std::acos(-1.0) / 180;
    const double c = std::cos(a), sn = std::sin(a);
    // Corners go round the quad from (-w/2, -h/2), so 0 and 1 make the first side and 2 and 3 the
    // third. The triangles (0, 1, 3) and (1, 2, 3) rely on this order.
    const float ox[4] = {-w / 2, w / 2, w / 2, -w / 2}, oy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    // Swapped ends mirror the texture: s0 = 1 and s1 = 0 give 1, 0, 0, 1 round the corners. Equal
    // ends hold a coordinate still across the quad.
    const float s[4] = {s0, s1, s1, s0}, t[4] = {t0, t0, t1, t1};
    quad q;
    // Each offset is turned about the centre before it is moved there; at 90 degrees corner 0
    // lands on (cx + h/2, cy - w/2). The colour is the same at all four corners, so only alpha
    // varies.
    for (int i = 0; i < 4; ++i)
        q.push_back({static_cast<float>(cx + ox[i] * c - oy[i] * sn), static_cast<float>(cy + ox[i] * sn + oy[i] * c),
                     s[i], t[i], 1.0f, 0.5f, 0.25f, i < 2 ? top : bottom});
    return q;
}

quad round_light(float cx, float cy, float w, float h, float alpha, float degrees) {
    return make_quad(cx, cy, w, h, degrees, 0, 0, 1, 1, alpha, alpha);
}

// The last number of a case is a ratio: with 1.10, a floor of 1000 pixels lets the shape cover
// 1100.
std::vector<shape_case> shape_cases() {
    return {
        {"a tile's body", round_light(300, 400, 60, 60, 1), light_state(0.4321f), 1.12},
        {"a halo, top colour to black", make_quad(300, 400, 63, 63, 0, 0, 0, 1, 1, 1, 1), light_state(0.1f), 1.12},
        {"a shadow fading downwards", make_quad(300.5f, 401.25f, 81, 81, 0, 0, 0, 1, 1, 1, 0.1f), light_state(0.7f),
         1.12},
        {"a vanishing tile, large and faint", round_light(250, 380, 420, 420, 0.05f), light_state(0.81f), 1.08},
        {"a light drawn additively", round_light(123.3f, 456.7f, 90, 90, 0.6f), light_state(0.6f, blend_mode::additive),
         1.10},
        {"a light without blending: the whole circle", round_light(300, 400, 200, 200, 1),
         light_state(0.5f, blend_mode::off), 1.08},
        {"no falloff", round_light(300, 400, 200, 200, 1), light_state(0), 1.08},
        {"a falloff above 1", round_light(300, 400, 300, 300, 1), light_state(1.7f), 1.08},
        {"a stretched light (the side light)", round_light(541, 390, 10, 680, 1), light_state(0.95f), 0},
        {"a wide light", round_light(300, 400, 500, 120, 0.8f), light_state(0.3f), 1.10},
        {"a light turned by 30 degrees", round_light(300, 400, 160, 90, 1, 30), light_state(0.4f), 1.10},
        {"a light turned by 45 degrees", round_light(300, 400, 200, 200, 1, 45), light_state(0.2f), 1.10},
        {"a mirrored texture (the meter's bulb)", make_quad(550, 60, 60, 54, 0, 1, 0, 0, 0.91f, 0.333f, 0.333f),
         light_state(0.8f), 0},
        {"a motion streak: half a light fading to its tail", make_quad(300, 430, 60, 60, 0, 0, 0.5f, 1, 1, 0.65f, 0),
         light_state(0.1f), 1.15},
        {"a bar: the texture held at 0.5 across", make_quad(550, 400, 30, 600, 0, 0, 0.5f, 1, 0.5f, 0.5f, 0.5f),
         light_state(0.8f), 1.10},
        {"a light half off the screen", round_light(10, 790, 300, 300, 1), light_state(0.4f), 1.10},
        {"a small light", round_light(300.3f, 400.6f, 9, 9, 1), light_state(0.4321f), 0},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `shape_case`.
void PrintTo(const shape_case& c, std::ostream* os) { *os << c.name; }

std::string test_name(const shape_case& c) {
    std::string name;
    // Spaces and punctuation are dropped, so "no falloff" becomes "nofalloff"; two cases must
    // differ in more than those. The cast matters because `isalnum` is undefined for negative char
    // values.
    for (const char* p = c.name; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

}  // namespace nedor::cases
