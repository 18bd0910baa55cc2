// The window on its screen: the size it opens at (the work area, the desktop's content
// scale), where it goes when the window manager left part of it off the work area, the
// scene's place in a window of any shape, and the pointer mapped back to the scene's
// 600 x 800 pixels.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "desktop/helpers/window_fit.h"

namespace nedor {

void PrintTo(const pixel_rect& r, std::ostream* out) {
    *out << r.width << " x " << r.height << " at " << r.x << ", " << r.y;
}

namespace {

struct fit_case {
    int width, height;            // the work area
    double scale;                 // the desktop's content scale
    int want_width, want_height;  // the window's client area
};

class WindowFit : public testing::TestWithParam<fit_case> {};

TEST_P(WindowFit, TakesTheScaledSizeOrTheLargestThreeByFourSizeThatFits) {
    const fit_case& c = GetParam();
    const window_size got = fit_window({c.width, c.height}, c.scale);
    EXPECT_EQ(got.width, c.want_width);
    EXPECT_EQ(got.height, c.want_height);
    EXPECT_EQ(got.width * 4, got.height * 3) << "the shape is kept";
}

INSTANTIATE_TEST_SUITE_P(
    WorkAreas, WindowFit,
    testing::Values(fit_case{1920, 1080, 1, 600, 800},                                   // fits: nothing changes
                    fit_case{600, 800, 1, 600, 800}, fit_case{1024, 600, 1, 450, 600},   // a laptop's height
                    fit_case{1366, 740, 1, 555, 740}, fit_case{1366, 741, 1, 555, 740},  // whole steps of 3 x 4
                    fit_case{640, 480, 1, 360, 480}, fit_case{500, 2000, 1, 498, 664},   // narrow and tall
                    fit_case{2, 2, 1, 3, 4},                                             // never nothing
                    fit_case{0, -5, 1, 3, 4},
                    // high-density desktops: the scene grows with the scale where it fits
                    fit_case{3840, 2160, 2, 1200, 1600}, fit_case{1200, 1600, 2, 1200, 1600},
                    fit_case{1920, 1080, 2, 810, 1080},  // too large: the largest that fits
                    fit_case{3840, 2160, 1.5, 900, 1200}, fit_case{3840, 2160, 1.25, 750, 1000},
                    fit_case{3840, 2160, 1.1, 660, 880},
                    fit_case{3840, 2160, 1.002, 600, 800},  // rounds to whole steps
                    fit_case{3840, 2160, 1e30, 1620, 2160},
                    // a scale of 1 or below, or none at all, never shrinks the window
                    fit_case{1920, 1080, 0.5, 600, 800}, fit_case{1920, 1080, 0, 600, 800},
                    fit_case{1920, 1080, std::numeric_limits<double>::quiet_NaN(), 600, 800}));

struct place_case {
    const char* name;
    pixel_rect client;
    frame_extents frame;
    pixel_rect work;
    pixel_rect want;
};

class PlaceInWorkArea : public testing::TestWithParam<place_case> {};

TEST_P(PlaceInWorkArea, ShowsTheWholeClientArea) {
    const place_case& c = GetParam();
    SCOPED_TRACE(c.name);
    const pixel_rect got = place_in_work_area(c.client, c.frame, c.work);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(got.width * 4, got.height * 3) << "the shape is kept";
    // The client area lies inside the work area (unless the frame alone is too big).
    EXPECT_GE(got.x, c.work.x);
    EXPECT_GE(got.y, c.work.y);
    EXPECT_LE(got.x + got.width, c.work.x + c.work.width);
    EXPECT_LE(got.y + got.height, c.work.y + c.work.height);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PlaceInWorkArea,
    testing::Values(
        place_case{"inside: left alone, frame or not",
                   {50, 50, 450, 600},
                   {2, 21, 2, 2},
                   {0, 0, 1024, 900},
                   {50, 50, 450, 600}},
        place_case{"client inside, title bar above the screen: left alone",
                   {0, 0, 450, 600},
                   {2, 21, 2, 2},
                   {0, 0, 800, 600},
                   {0, 0, 450, 600}},
        // A window fitted to the whole height of an 800 x 600 screen, then framed and
        // placed at y = 50 by a window manager that does not report its frame.
        place_case{"framed below the screen's edge: shrunk and moved up",
                   {50, 50, 450, 600},
                   {2, 21, 2, 2},
                   {0, 0, 800, 600},
                   {50, 22, 432, 576}},
        place_case{"off the right edge, room enough: moved only",
                   {700, 10, 300, 400},
                   {0, 0, 0, 0},
                   {0, 0, 800, 600},
                   {500, 10, 300, 400}},
        place_case{"off the top-left corner: moved to the work area's corner, frame and all",
                   {-40, -30, 300, 400},
                   {4, 24, 4, 4},
                   {0, 0, 800, 600},
                   {4, 24, 300, 400}},
        place_case{
            "under a panel: below it", {100, 0, 600, 800}, {0, 0, 0, 0}, {0, 32, 1920, 1048}, {100, 32, 600, 800}},
        place_case{"work area beside a panel on the left",
                   {0, 0, 600, 800},
                   {1, 1, 1, 1},
                   {64, 0, 1856, 1080},
                   {65, 1, 600, 800}},
        place_case{"negative frame sizes count as none",
                   {0, 300, 450, 600},
                   {-5, -5, -5, -5},
                   {0, 0, 800, 600},
                   {0, 0, 450, 600}}));

TEST(PlaceInWorkArea, AFrameLargerThanTheWorkAreaKeepsTheSmallestWindowOnIt) {
    const pixel_rect got = place_in_work_area({500, 500, 450, 600}, {50, 50, 50, 50}, {0, 0, 60, 60});
    EXPECT_EQ(got.width, 3);
    EXPECT_EQ(got.height, 4);
    EXPECT_EQ(got.x, 50) << "the frame's corner at the work area's";
    EXPECT_EQ(got.y, 50);
}

struct scene_case {
    int width, height;  // the window
    pixel_rect want;
};

class SceneInWindow : public testing::TestWithParam<scene_case> {};

TEST_P(SceneInWindow, TakesTheLargestCentredThreeByFourRectangle) {
    const scene_case& c = GetParam();
    EXPECT_EQ(scene_in_window({c.width, c.height}), c.want);
}

INSTANTIATE_TEST_SUITE_P(Windows, SceneInWindow,
                         testing::Values(scene_case{600, 800, {0, 0, 600, 800}},  // the shape: the whole window
                                         scene_case{450, 600, {0, 0, 450, 600}},
                                         scene_case{1200, 1600, {0, 0, 1200, 1600}},
                                         scene_case{300, 300, {37, 0, 225, 300}},  // bars left and right
                                         scene_case{800, 300, {287, 0, 225, 300}},
                                         scene_case{300, 800, {0, 200, 300, 400}},  // bars above and below
                                         scene_case{601, 801, {0, 0, 600, 800}},    // a pixel to spare
                                         scene_case{2, 3, {0, 0, 0, 0}},            // too small for a step
                                         scene_case{0, 0, {0, 0, 0, 0}}));

struct pointer_case {
    window_size window;
    double x, y;  // in window pixels
    bool inside;  // on the scene
    int scene_x, scene_y;
};

TEST(PointerInScene, MapsWindowPixelsToTheSceneAndTellsWhatLiesOnIt) {
    const pointer_case cases[] = {
        // A window of the scene's shape: scaled.
        {{600, 800}, 123, 456, true, 123, 456},
        {{450, 600}, 449.9, 599.9, true, 599, 799},
        {{450, 600}, 30, 40, true, 40, 53},          // 53.33, truncated as the click step takes it
        {{1200, 1600}, 500, 700, true, 250, 350},    // a high-density window
        {{450, 600}, -10.5, 900, false, -14, 1200},  // outside the window: still mapped
        // A 300 x 300 window, whose scene is 225 x 300 from x = 37: letterboxed.
        {{300, 300}, 37, 0, true, 0, 0},           // the scene's top-left pixel
        {{300, 300}, 149.5, 150, true, 300, 400},  // its middle
        {{300, 300}, 261.9, 299.9, true, 599, 799},
        {{300, 300}, 36.9, 150, false, 0, 400},   // the left bar: truncated to column 0, yet outside
        {{300, 300}, 262, 150, false, 600, 400},  // the right bar
        {{300, 300}, 10, 10, false, -72, 26},
        {{300, 300}, 150, 300, false, 301, 800},  // just below the window
        // A 300 x 600 window, taller than the scene's shape: the scene is 300 x 400 from
        // y = 100, with bars above and below it.
        {{300, 600}, 0, 100, true, 0, 0},            // the scene's top-left pixel
        {{300, 600}, 150, 300, true, 300, 400},      // its middle
        {{300, 600}, 75.3, 450.6, true, 150, 701},   // its lower half: 701.2
        {{300, 600}, 299.9, 499.9, true, 599, 799},  // its bottom-right pixel
        {{300, 600}, 150, 99.9, false, 300, 0},      // the top bar: truncated to row 0, yet outside
        {{300, 600}, 150, 20, false, 300, -160},
        {{300, 600}, 150, 500, false, 300, 800},  // the bottom bar
        {{300, 600}, 10, 580, false, 20, 960},
        // No window size known yet: window pixels are the scene's.
        {{0, 0}, 12.7, 34.2, true, 12, 34},
        {{0, 0}, 600, 10, false, 600, 10},
    };
    for (const pointer_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " in " << c.window.width << " x "
                                        << c.window.height);
        int x = -1, y = -1;
        EXPECT_EQ(pointer_in_scene(c.x, c.y, c.window, x, y), c.inside);
        EXPECT_EQ(x, c.scene_x);
        EXPECT_EQ(y, c.scene_y);
    }
}

}  // namespace
}  // namespace nedor
