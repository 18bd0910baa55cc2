// The game in a browser tab: the game driver (game/game_driver.h), stepped by the tab's
// animation frames. Each animation frame runs the rule steps that are due
// (web/helpers/step_pacer.h: 60 a second whatever the display's rate, slow frames kept to real
// time up to a cap) and brings the picture the driver hands out to the canvas. A still
// game stops the animation frames altogether until a press or a change of the canvas
// wakes it, so a board at rest in an open tab costs nothing at all. A page hidden or
// frozen (web/page/page.js hears it) is a pause: the beat starts again after it, with no
// burst of steps for the time away.
//
// Input: a press is a Pointer Event, one for each contact of a mouse's main button, a
// finger or a pen, at the place it went down, mapped to scene pixels through the canvas's
// displayed size. The driver keeps the presses in order and gives each step one.
//
// The canvas: the page lays it out at the largest 3:4 size the browser window holds; its
// backing store is that size times the device pixel ratio under a ceiling
// (web/helpers/backing_store.h), which comes down while frames stay over budget and goes back up
// when there is room (web/helpers/page_budget.h); it is set again when the window's size, the
// screen's density or the ceiling changes, and the picture is drawn again in the same
// animation frame.
//
// The graphics can be lost at any time (a phone switching apps, a driver reset, a crash of
// the browser's GPU process). The game then waits, with a line on the page saying why;
// when the browser gives the context back, every GL object is made again and the driver's
// last picture is drawn at once. If they have not come back after kLostPatienceMs, the
// line says so.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/console.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "web/helpers/backing_store.h"
#include "base/frame_input.h"
#include "web/program/web_game.h"
#include "web/program/web_program.h"

// What the web program asks of the page (web/page/page.js).
extern "C" {
void nedor_listen_to_page();
void nedor_show_line(const char* text);  // "" hides it
void nedor_first_frame_shown();
}

namespace nedor {

web_game* the_game = nullptr;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kLostPatienceMs = 10000;

std::uint32_t clock_now() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now())); }

// A failure the player must know of: the line on the page, and the report for whoever
// looks at the console.
void fail(const std::string& line, const std::string& detail) {
    nedor_show_line(line.c_str());
    emscripten_console_error(("nedor: " + detail).c_str());
}

// The backing store follows the canvas's displayed size, the device pixel ratio and the
// frame budget's ceiling. True when it changed (the canvas is then cleared: its picture
// is lost).
bool fit_backing_store() {
    web_game& g = *the_game;
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    const window_size store = backing_store_size(w, h, ratio, g.budget.ceiling());
    if (store.width == 0) return false;
    g.css_width = w;
    g.css_height = h;
    g.pixel_ratio = ratio;
    if (store.width == g.backing_width && store.height == g.backing_height) return false;
    emscripten_set_canvas_element_size(kCanvas, store.width, store.height);
    g.backing_width = store.width;
    g.backing_height = store.height;
    if (!g.graphics_lost) glViewport(0, 0, store.width, store.height);
    g.driver.lose_picture();
    return true;
}

// The game's picture on the canvas, when it is not there already.
void present() {
    web_game& g = *the_game;
    const draw_batches* picture = g.driver.picture_to_present();
    if (picture == nullptr) return;
    g.screen->draw(*picture);
    g.driver.presented();
    if (g.frames_drawn++ == 0) nedor_first_frame_shown();
}

// The animation frames stop: the next ones start on a new beat, and the frames before
// say nothing of the frames after.
void stop_looping() {
    web_game& g = *the_game;
    g.looping = false;
    emscripten_pause_main_loop();
}

// They start again, unless the game is still or the graphics are lost.
void loop_if_due() {
    web_game& g = *the_game;
    if (g.looping || g.graphics_lost || g.driver.still()) return;
    g.looping = true;
    g.pacer.restart();
    g.budget.forget();
    g.last_frame_ms = -1;
    emscripten_resume_main_loop();
}

// The canvas's size or the screen's density may have changed.
void layout_changed() {
    if (!fit_backing_store()) return;
    if (!the_game->looping && !the_game->graphics_lost && the_game->frames_drawn > 0) present();  // redrawn, still
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*) {
    layout_changed();
    return EM_FALSE;
}

// Still lost after the patience of `loss` (the count of losses when it began).
void on_lost_too_long(void* loss) {
    web_game& g = *the_game;
    if (!g.graphics_lost || g.losses != static_cast<int>(reinterpret_cast<std::intptr_t>(loss))) return;
    fail("The graphics have not come back. Reload the page to play again: that starts a new game, as nothing is saved.",
         "the WebGL context has not been restored");
}

EM_BOOL on_context_lost(int, const void*, void*) {
    web_game& g = *the_game;
    g.graphics_lost = true;
    ++g.losses;
    stop_looping();
    nedor_show_line("The graphics were lost. nedOr is waiting for them to come back; your game is kept.");
    emscripten_set_timeout(on_lost_too_long, kLostPatienceMs,
                           reinterpret_cast<void*>(static_cast<std::intptr_t>(g.losses)));
    return EM_TRUE;  // prevents the default, so the browser may give the context back
}

EM_BOOL on_context_restored(int, const void*, void*) {
    web_game& g = *the_game;
    // The context comes back empty: every programme, buffer and texture is made again,
    // and the presenter starts from the context's first state.
    g.screen.reset();
    g.resources = webgl_resources{};
    std::string error;
    if (!setup_webgl(g.resources, error)) {
        fail("nedOr cannot draw again after the graphics were lost: " + error, error);
        return EM_TRUE;
    }
    g.screen = std::make_unique<webgl_presenter>(g.resources, g.light_sides);
    g.graphics_lost = false;
    fit_backing_store();
    glViewport(0, 0, g.backing_width, g.backing_height);
    nedor_show_line("");
    g.driver.lose_picture();
    if (g.frames_drawn > 0) present();
    loop_if_due();
    return EM_TRUE;
}

// One rule step; true when it left the game still.
bool step() {
    web_game& g = *the_game;
    frame_input in;
    in.clock_ms = clock_now();
    const step_result result = g.driver.step(in);  // no Escape or close request ever comes: never ends
    if (g.recording) record_frame(g.record, g.driver);
    ++g.steps;
    return result.still;
}

void animation_frame() {
    web_game& g = *the_game;
    const double now = emscripten_get_now();
    if (g.paused) {
        g.paused = false;
        g.pacer.restart();
        g.budget.forget();
        g.last_frame_ms = -1;
    }
    // A change of density alone may come with no event the page hears (or the browser
    // may not report it as a change of resolution): it is looked for every frame.
    bool refit = emscripten_get_device_pixel_ratio() != g.pixel_ratio;
    if (g.last_frame_ms >= 0 && !g.budget_held)
        refit = g.budget.frame(now - g.last_frame_ms, static_cast<long>(g.backing_width) * g.backing_height) || refit;
    g.last_frame_ms = now;
    if (refit) fit_backing_store();

    const int due = g.pacer.steps_due(now);
    bool still = false;
    for (int i = 0; i < due && !still; ++i) still = step();
    present();
    if (still) stop_looping();
}

}  // namespace
}  // namespace nedor

using nedor::the_game;

extern "C" {
// A press at a place on the canvas in CSS pixels (web/page/page.js), taken to scene pixels.
// While the graphics are lost the player cannot see the board: no press counts.
EMSCRIPTEN_KEEPALIVE void nedor_press(double x, double y) {
    if (the_game == nullptr || the_game->graphics_lost) return;
    nedor::web_game& g = *the_game;
    g.last_press_x = static_cast<int>(std::floor(x * nedor::SCREEN_WIDTH / g.css_width));
    g.last_press_y = static_cast<int>(std::floor(y * nedor::SCREEN_HEIGHT / g.css_height));
    if (!g.driver.press(g.last_press_x, g.last_press_y)) return;
    ++g.presses;
    nedor::loop_if_due();
}

// The screen's density changed (web/page/page.js), or a test changed the pixel budget.
EMSCRIPTEN_KEEPALIVE void nedor_layout_changed() {
    if (the_game != nullptr) nedor::layout_changed();
}

// The page was hidden or frozen (web/page/page.js): whatever time passes until the next
// animation frame is a pause, not a slow frame.
EMSCRIPTEN_KEEPALIVE void nedor_page_paused() {
    if (the_game != nullptr) the_game->paused = true;
}
}

namespace nedor {

int run_web_program(int argc, char** argv) {
    the_game = new web_game(clock_now());
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--record") == 0) the_game->recording = true;

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        fail("nedOr needs WebGL 2, which this browser does not offer (or has switched off).", "no WebGL 2 context");
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    std::string error;
    if (!setup_webgl(the_game->resources, error)) {
        fail("nedOr cannot start: " + error, error);
        return 1;
    }
    the_game->screen = std::make_unique<webgl_presenter>(the_game->resources, the_game->light_sides);
    fit_backing_store();

    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_resize);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, on_context_lost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, on_context_restored);
    nedor_listen_to_page();

    emscripten_set_main_loop(animation_frame, 0, 1);
    return 0;
}

}  // namespace nedor
