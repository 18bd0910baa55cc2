// The browser canvas's backing store: the CSS size times the device pixel ratio, under a
// ceiling of pixels that keeps the canvas's shape, and nothing at all for a canvas with no
// size or ratio yet.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "web/helpers/backing_store.h"

namespace nedor {
namespace {

struct backing_case {
    const char* what;
    double css_width, css_height, ratio;
    int want_width, want_height;
};

class BackingStore : public testing::TestWithParam<backing_case> {};

TEST_P(BackingStore, IsTheCssSizeTimesTheRatioUnderTheCeiling) {
    const backing_case& c = GetParam();
    const window_size got = backing_store_size(c.css_width, c.css_height, c.ratio);
    EXPECT_EQ(got.width, c.want_width) << c.what;
    EXPECT_EQ(got.height, c.want_height) << c.what;
    EXPECT_LE(static_cast<long>(got.width) * got.height, kMaxBackingPixels) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackingStore,
    testing::Values(backing_case{"the scene's size", 600, 800, 1, 600, 800},
                    backing_case{"a laptop window at ratio 1", 675, 900, 1, 675, 900},
                    backing_case{"the same canvas at ratio 1.5", 675, 900, 1.5, 1013, 1350},
                    backing_case{"a phone at ratio 3", 390, 520, 3, 1170, 1560},
                    backing_case{"exactly the ceiling", 600, 800, 2, 1200, 1600},
                    backing_case{"a canvas with a fractional CSS size", 412.5, 550, 2.625, 1083, 1444},
                    // Over the ceiling: the largest store of the canvas's 3 : 4 shape under it.
                    backing_case{"the same canvas at ratio 2 is over it", 675, 900, 2, 1200, 1600},
                    backing_case{"and at ratio 3", 675, 900, 3, 1200, 1600},
                    backing_case{"a large window at ratio 3", 1050, 1400, 3, 1200, 1600},
                    backing_case{"a canvas of another shape keeps it", 1000, 1000, 2, 1385, 1385},
                    // A canvas smaller than a pixel still gets one.
                    backing_case{"a speck", 0.1, 0.1, 1, 1, 1},
                    // No size or ratio yet: nothing, the store stays as it is.
                    backing_case{"no width", 0, 800, 1, 0, 0}, backing_case{"a negative height", 600, -1, 1, 0, 0},
                    backing_case{"no ratio", 600, 800, 0, 0, 0},
                    backing_case{"a ratio that is not a number", 600, 800, std::nan(""), 0, 0},
                    backing_case{"an endless width", std::numeric_limits<double>::infinity(), 800, 1, 0, 0},
                    backing_case{"a product too large for a double", 1e200, 1e200, 1e200, 0, 0}));

TEST(BackingStoreCeiling, HoldsTheShapeWithinAPixelForEveryRatio) {
    // From a plain screen to a very dense one, in steps a browser's zoom might give.
    for (double ratio = 0.25; ratio <= 8; ratio += 0.05) {
        const window_size got = backing_store_size(675, 900, ratio);
        ASSERT_GT(got.width, 0);
        EXPECT_LE(static_cast<long>(got.width) * got.height, kMaxBackingPixels) << "ratio " << ratio;
        EXPECT_NEAR(got.width * 4.0 / 3.0, got.height, 4.0 / 3.0 + 1) << "ratio " << ratio;
        EXPECT_LE(got.width, std::lround(675 * ratio)) << "never more than the screen shows, ratio " << ratio;
    }
}

TEST(BackingStoreCeiling, IsAParameter) {
    const window_size got = backing_store_size(600, 800, 1, 300L * 400L);
    EXPECT_EQ(got.width, 300);
    EXPECT_EQ(got.height, 400);
}

}  // namespace
}  // namespace nedor
