// The desktop's drawing size under the frame budget's ceiling: the scene's own place while
// the ceiling allows it (no ceiling at all while frames fit), else the largest size of the
// scene's 3 : 4 shape in whole steps of 3 x 4 pixels under the ceiling, never below
// 300 x 400 and never above the scene.
#include <gtest/gtest.h>

#include <limits>

#include "desktop/helpers/drawing_size.h"

namespace nedor {
namespace {

struct size_case {
    int scene_width, scene_height;  // the scene's place in the window
    long ceiling;
    int want_width, want_height;
};

class DrawingSize : public testing::TestWithParam<size_case> {};

TEST_P(DrawingSize, TheLargestSceneShapeUnderTheCeiling) {
    const size_case& c = GetParam();
    const window_size got = drawing_size({c.scene_width, c.scene_height}, c.ceiling);
    EXPECT_EQ(got.width, c.want_width);
    EXPECT_EQ(got.height, c.want_height);
    if (got.width > 0) {
        EXPECT_EQ(got.width * 4, got.height * 3) << "the shape is kept";
        EXPECT_TRUE(static_cast<long>(got.width) * got.height <= c.ceiling ||
                    static_cast<long>(got.width) * got.height <= kDesktopBudget.lowest_pixels)
            << "under the ceiling, or at the floor";
    }
}

constexpr long kNone = std::numeric_limits<long>::max();

INSTANTIATE_TEST_SUITE_P(
    Ceilings, DrawingSize,
    testing::Values(size_case{600, 800, kNone, 600, 800},             // frames fit: the scene as ever
                    size_case{2400, 3200, kNone, 2400, 3200},         //
                    size_case{600, 800, 600L * 800, 600, 800},        // a ceiling at the scene's own pixels
                    size_case{600, 800, 600L * 800 - 1, 597, 796},    // one pixel short: a step down
                    size_case{2400, 3200, 1200L * 1600, 1200, 1600},  // a quarter of the pixels
                    size_case{2400, 3200, 1000000, 864, 1152},        // 288 steps of 3 x 4
                    size_case{2400, 3200, 50000, 300, 400},           // the floor
                    size_case{1200, 1600, 0, 300, 400},               //
                    size_case{240, 320, 50000, 240, 320},             // a scene below the floor: itself
                    size_case{1200, 1600, kNone - 1, 1200, 1600},     // a ceiling that multiplies past any size
                    size_case{0, 0, 1000, 0, 0}, size_case{2, 2, kNone, 0, 0}));  // no scene: nothing drawn

}  // namespace
}  // namespace nedor
