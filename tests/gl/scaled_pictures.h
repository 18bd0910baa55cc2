// What the tests of a smaller drawing scaled to its place in the window share (the
// renderer's scaling, scaled_drawing_test.cpp, and the display's, display_scaling_test.cpp):
// pictures read back, the exact linear mix they are held to, and the frames they draw.
#pragma once

#include <cstddef>
#include <vector>

#include "draw/draw_batches.h"

namespace nedor::test {

// Pixels, RGB, a byte a channel; its rows in the order they were read (from the bottom as
// OpenGL reads them, or from the top as X does): what is computed from one keeps it.
struct image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
    }
};

// The small picture scaled to width x height by linear filtering, as OpenGL defines it:
// each pixel's centre mapped into the small picture, mixed from the four pixels around
// it, clamped at the edges.
image scaled_up(const image& small, int width, int height);

// The largest difference of a channel between `got`, from (x, y) on, and `expected`.
int largest_difference(const image& got, int x, int y, const image& expected);

// Every eighth of the first `frames_a_scene` frames of every scene, as the presenter
// takes them.
std::vector<draw_batches> some_frames(int frames_a_scene);

}  // namespace nedor::test
