// Light quads for the tests of the lights' shapes: the quads the game draws and some it
// could (turned, stretched, mirrored, faint, off the screen), each with the state it is
// drawn in, shared by the units tier (counted in software) and the OpenGL tier (drawn).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "draw/draw_batches.h"

namespace nedor::cases {

using quad = std::vector<batch_vertex>;

batch_state light_state(float falloff, blend_mode blend = blend_mode::normal);

// A quad of `w` x `h` centred on (cx, cy), turned by `degrees`, with texture coordinates
// from (s0, t0) at its first corner to (s1, t1) at its third, alpha `top` along its first
// side and `bottom` along its third.
quad make_quad(float cx, float cy, float w, float h, float degrees, float s0, float t0, float s1, float t1, float top,
               float bottom);

// A round light: the full texture square.
quad round_light(float cx, float cy, float w, float h, float alpha, float degrees = 0);

struct shape_case {
    const char* name;
    quad q;
    batch_state state;
    double most_over_floor;  // the shape's pixels at most this times the floor's (0: not checked)
};

// Lights that lose some of their pixels to the cut, whatever its triangles cost.
std::vector<shape_case> shape_cases();

// A case by its name, in a test's messages, and its name's letters and digits, for a
// test's own name.
void PrintTo(const shape_case& c, std::ostream* os);
std::string test_name(const shape_case& c);

}  // namespace nedor::cases
