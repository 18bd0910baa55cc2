// The window on a screen too small for it: the largest 3 : 4 size that fits the work
// area, and the pointer scaled back to the scene's 600 x 800 pixels.
#include <gtest/gtest.h>

#include "base/window_fit.h"

namespace nedor {
namespace {

struct fit_case {
    int width, height;            // the work area
    int want_width, want_height;  // the window's client area
};

class WindowFit : public testing::TestWithParam<fit_case> {};

TEST_P(WindowFit, TakesTheLargestThreeByFourSizeThatFits) {
    const fit_case& c = GetParam();
    const window_size got = fit_window({c.width, c.height});
    EXPECT_EQ(got.width, c.want_width);
    EXPECT_EQ(got.height, c.want_height);
    EXPECT_EQ(got.width * 4, got.height * 3) << "the shape is kept";
}

INSTANTIATE_TEST_SUITE_P(WorkAreas, WindowFit,
                         testing::Values(fit_case{1920, 1080, 600, 800},  // fits: nothing changes
                                         fit_case{600, 800, 600, 800},
                                         fit_case{1024, 600, 450, 600},   // a laptop's height
                                         fit_case{1366, 740, 555, 740},
                                         fit_case{1366, 741, 555, 740},   // whole steps of 3 x 4
                                         fit_case{640, 480, 360, 480},
                                         fit_case{500, 2000, 498, 664},   // narrow and tall
                                         fit_case{2, 2, 3, 4}));          // never nothing

TEST(PointerInScene, ScalesWindowPixelsToTheScene) {
    int x = 0, y = 0;
    pointer_in_scene(123, 456, {600, 800}, x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    pointer_in_scene(449.9, 599.9, {450, 600}, x, y);
    EXPECT_EQ(x, 599);
    EXPECT_EQ(y, 799);
    pointer_in_scene(30, 40, {450, 600}, x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 53);  // 53.33, truncated as the click step takes it
    pointer_in_scene(-10.5, 900, {450, 600}, x, y);  // outside the window: still mapped
    EXPECT_EQ(x, -14);
    EXPECT_EQ(y, 1200);
}

}  // namespace
}  // namespace nedor
