// web_game: what the web program keeps between the page's events and animation frames:
// the game driver, the WebGL presenter, the pacing of steps and of pixels, the canvas's
// sizes, and what the page's tests read (web/program/page_hooks.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "web/helpers/page_budget.h"
#include "web/helpers/step_pacer.h"
#include "game/game_driver.h"
#include "game/replay.h"
#include "values/constants.h"
#include "web/webgl/webgl_presenter.h"

namespace nedor {

struct web_game {
    explicit web_game(std::uint32_t start_clock_ms) : driver(start_clock_ms) { record.start_clock_ms = start_clock_ms; }

    game_driver driver;
    webgl_resources resources;
    std::unique_ptr<webgl_presenter> screen;
    int light_sides = kLightSides;  // the presenter's light polygon (a benchmark draws it whole too)
    step_pacer pacer;
    frame_budget budget{kPageBudget};
    bool budget_held = false;   // the ceiling stays where it is (for the page's tests of density)
    double last_frame_ms = -1;  // the animation frame before, while frames follow each other
    bool looping = true;        // the animation frames run (not stopped for a still game or lost graphics)
    bool paused = false;        // the page was hidden or frozen since the last animation frame
    bool graphics_lost = false;
    int losses = 0;  // times the graphics were lost
    int backing_width = 0;
    int backing_height = 0;
    double css_width = SCREEN_WIDTH;
    double css_height = SCREEN_HEIGHT;
    double pixel_ratio = 0;

    // For the page's tests.
    long steps = 0;
    long frames_drawn = 0;
    long presses = 0;                          // presses the page has handed the game
    int last_press_x = -1, last_press_y = -1;  // where the last of them went down, scene pixels
    bool recording = false;                    // every step's input and state kept ("?record")
    recorded_game record;
};

// The one game of the page; null before start-up. (The web build's clang-tidy takes the
// declaration for a static of the header that may be initialised at start-up.)
extern web_game* the_game;  // NOLINT(bugprone-dynamic-static-initializers)

}  // namespace nedor
