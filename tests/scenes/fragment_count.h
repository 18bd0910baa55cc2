// Fragments counted in software on the 600 x 800 screen, for the tests and the
// benchmarks of the lights' shapes: the pixels a triangle covers as the rasteriser takes
// them (its centre inside, or on a top or left edge), and of a quad's pixels those where
// what it draws can change the pixel: the floor of a frame's work.
//
// Where a quad can change a pixel: with the light programme on, where the shader's alpha
// (the colour's, clamped to [0, 1], times the light's strength) is at least half a step
// of an 8-bit channel while blending, or above 0 without blending (the alpha test passes
// any other); without the programme, where the colour's alpha is that much, or anywhere
// with the glyph texture (its shape is in the texture). Attributes interpolate over the
// quad's two triangles, (0, 1, 3) and (1, 2, 3), as OpenGL splits it.
#pragma once

#include <cstdint>
#include <functional>

#include "draw/draw_batches.h"
#include "draw/light_shapes.h"

namespace nedor::fragments {

// The least alpha that moves an 8-bit channel while blending.
inline constexpr double kShowingAlpha = 0.5 / 255.0;

// Calls `pixel(x, y)` for each pixel of the screen the triangle covers; each pixel of two
// triangles that share an edge goes to one of them.
void each_covered_pixel(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c,
                        const std::function<void(int, int)>& pixel);

// The pixels the triangle covers.
std::int64_t covered(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c);

// Whether the triangle covers pixel (x, y).
bool covers(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c, int x, int y);

// The attributes the triangle interpolates at the centre of pixel (x, y) (its colour
// unclamped).
batch_vertex interpolated(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c, int x, int y);

// Whether quad `q` drawn in `state` covers pixel (x, y) and can change it there.
bool can_change(const batch_vertex (&q)[4], const batch_state& state, int x, int y);

// Calls `pixel(x, y)` for each pixel of the screen where quad `q` drawn in `state` can
// change the pixel.
void each_changing_pixel(const batch_vertex (&q)[4], const batch_state& state,
                         const std::function<void(int, int)>& pixel);

struct counts {
    std::int64_t drawn = 0;  // fragments the triangles cover
    std::int64_t floor = 0;  // of the quads' fragments, those that can change a pixel
};

// A frame drawn as quads: every quad's fragments and its floor.
counts of_quads(const draw_batches& frame);

// The fragments a frame drawn as shapes covers.
std::int64_t of_shapes(const shaped_frame& frame);

}  // namespace nedor::fragments
