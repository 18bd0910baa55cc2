/*
 * Computes a scaled reference picture in plain arithmetic, measures how far another picture strays
 * from such a reference, and turns recorded scene frames into batches to draw. A test can thus
 * hold pixels read back from a drawing to the reference by one number, the largest channel
 * difference. Rows are compared by index, so both pictures must have been read the same way up.
 */
#include "scaled_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/recording_backend.h"
#include "scenes.h"

namespace nedor::test {

image scaled_up(const image& small, int width, int height) {
    image out{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    const double sx = static_cast<double>(small.width) / width, sy = static_cast<double>(small.height) / height;
    for (int y = 0; y < height; ++y) {
        const double v = std::max(0.0, (y + 0.5) * sy - 0.5);
        // Scaling 2 pixels to 4 gives positions 0 (clamped from -0.25), 0.25, 0.75 and 1.25; at
        // 1.25 both neighbours are pixel 1, so the edge repeats and nothing past it is read.
        const int y0 = std::min(static_cast<int>(v), small.height - 1), y1 = std::min(y0 + 1, small.height - 1);
        const double fy = v - y0;
        for (int x = 0; x < width; ++x) {
            const double u = std::max(0.0, (x + 0.5) * sx - 0.5);
            const int x0 = std::min(static_cast<int>(u), small.width - 1), x1 = std::min(x0 + 1, small.width - 1);
            const double fx = u - x0;
            for (int c = 0; c < 3; ++c) {
                const double near_row = small.at(x0, y0)[c] * (1 - fx) + small.at(x1, y0)[c] * fx;
                const double far_row = small.at(x0, y1)[c] * (1 - fx) + small.at(x1, y1)[c] * fx;
                out.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<unsigned char>(std::lround(near_row * (1 - fy) + far_row * fy));
            }
        }
    }
    return out;
}

// Does no bounds check: `expected` laid at (x, y) must fit inside `got`. An empty `expected` gives
// 0.
int largest_difference(const image& got, int x, int y, const image& expected) {
    int largest = 0;
    for (int j = 0; j < expected.height; ++j)
        for (int i = 0; i < expected.width; ++i)
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(got.at(x + i, y + j)[c] - expected.at(i, j)[c]));
    return largest;
}

std::vector<draw_batches> some_frames(int frames_a_scene) {
    std::vector<draw_batches> frames;
    batching_backend batcher;
    for (const scenes::scene& s : scenes::record_scenes(frames_a_scene)) {
        for (std::size_t f = 0; f < s.frames.size(); f += 8) {
            frames.emplace_back();
            // Pointed at the new element for each frame, since growing the vector may move the
            // earlier ones.
            batcher.begin_frame(frames.back());
            replay(s.frames[f], batcher);
        }
    }
    return frames;
}

}  // namespace nedor::test
