// light_shapes: what the presenters send for a frame's quads, each light cut down to the
// part of it that can change a pixel where that pays. On a renderer without a GPU a frame
// costs its fragments, and a round light's corners and faint rim are fragments that
// change nothing; but a cut light is more triangles, and each costs the renderer too.
//   - With the light programme on, the shader's alpha is at most the quad's largest
//     corner alpha times its smooth edge, which falls with the distance from the centre
//     of the texture square: beyond the light's reach (light_reach) no pixel can move.
//     The quad keeps the part inside a polygon drawn around that circle in texture space.
//   - With blending on, a fragment fainter than half a step of an 8-bit channel moves
//     nothing, and the colour's alpha interpolates linearly: a light quad keeps the side
//     of the line where its alpha reaches that step (a motion streak's fading tail).
// Quads without the light programme (the background, the glow, text) are sent as they
// are: the glow's faint rows are a few hundredths of it, and text's shape is its texture.
// The cut shape is convex and lies within the quad. Its corners carry the attributes the
// quad's own affine map gives them there (position, texture coordinate, colour), so every
// pixel it covers gets the same input as the quad gave it (up to the rounding of each
// triangle's interpolation). A quad that is no parallelogram in its positions and
// attributes, that loses nothing, or whose cut saves fewer fragments than its added
// triangles cost (kFragmentsATriangle), is sent as it is.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/draw_batches.h"

namespace nedor {

// The sides of the polygon drawn around a light's circle (a multiple of four, so that
// four of them are parallel to the texture square's sides). Eight cover 1.055 times the
// circle's area in six triangles; bench/fragment_bench.cpp and bench/render_bench.cpp
// measure more.
inline constexpr int kLightSides = 8;
// What a triangle costs the renderer, in fragments: a light is cut only where the
// fragments it saves outweigh the triangles it adds. On a software renderer a triangle
// costs its set-up and binning, and the blocks along its edges are shaded by both
// triangles that share them; bench/render_bench.cpp measures the figure.
inline constexpr float kFragmentsATriangle = 1500;
inline constexpr int kMostLightSides = 32;
// The most corners a cut quad can have: its own four, one a side of the light's polygon,
// one for the alpha's line.
inline constexpr int kMostShapeCorners = 4 + kMostLightSides + 1;

// The soft-light shader's strength (its alpha before the colour's) at `distance` from the
// centre of the texture square, 1 being the middle of its sides; 0 from the rim on.
float light_strength(float distance, float falloff);

// The distance from the centre within which a light of `falloff`, whose colour's alpha is
// at most `peak`, has an alpha of `faintest` or more: 1 (the whole circle) when
// `faintest` is 0, 0 when it reaches that alpha nowhere.
double light_reach(float falloff, float peak, float faintest);

// The part of quad `q` (its corners in the order drawn) that can change a pixel when
// drawn in `state`, as a convex polygon into `out` (room for kMostShapeCorners), in the
// quad's winding; returns its corners: 0 when no pixel can change, 4 with `out` the quad
// itself when nothing is cut or when the fragments the cut saves are fewer than
// `fragments_a_triangle` for each triangle it adds. `sides` is the light polygon's (a
// multiple of four, at most kMostLightSides).
int shape_quad(const batch_vertex (&q)[4], const batch_state& state, int sides, float fragments_a_triangle,
               batch_vertex* out);

// A frame as triangles: each quad that loses nothing as the two OpenGL makes of it,
// (0, 1, 3) and (1, 2, 3); each cut quad as a fan of its polygon. Runs in the order and
// states of the batches, each the triangles of its quads.
struct shaped_frame {
    std::vector<batch_vertex> vertices;
    std::vector<std::uint32_t> indices;  // three a triangle
    std::vector<batch_run> runs;         // `first` and `count` in indices
    std::uint32_t quads_cut = 0;         // quads not sent as they are (cut, or with nothing to show)
    void clear();
};

// The frame's quads as shapes, `sides` to a light's polygon (0: every quad as it is). The
// output keeps its storage, so a frame no larger than one before allocates nothing.
void shape_frame(const draw_batches& in, shaped_frame& out, int sides = kLightSides,
                 float fragments_a_triangle = kFragmentsATriangle);

}  // namespace nedor
