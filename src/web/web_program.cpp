// The game in a browser tab: the desktop's game driver (game/game_driver.h), stepped by
// the tab's animation frames. Each animation frame runs the rule steps that are due
// (base/step_pacer.h: 60 a second whatever the display's rate, the catch-up capped) and
// brings the picture the driver hands out to the canvas. A still game stops the
// animation frames altogether until a press or a change of the canvas wakes it, so a
// board at rest in an open tab costs nothing at all.
//
// Input (web/page_events.js): a press is a Pointer Event, one for each contact of a mouse's
// main button, a finger or a pen, at the place it went down, mapped to scene pixels
// through the canvas's displayed size. Escape and closing the window end the desktop
// program; a tab has no such thing, so neither is read.
//
// The canvas: the page lays it out at the largest 3:4 size the browser window holds; its
// backing store is that size times the device pixel ratio under a ceiling
// (base/backing_store.h), set again when the window's size or the screen's density
// changes. The loading line goes away once the first frame is shown; without WebGL 2 the
// page says so instead of showing a blank canvas.
//
// The graphics can be lost at any time (a phone switching apps, a driver reset, a crash of
// the browser's GPU process). The game then waits as a hidden tab does, with a line on
// the page saying why; when the browser gives the context back, every GL object is made
// again and the driver's last picture is drawn at once. Nothing of the game is lost.
//
// For tests the page is started with "?record": every step's input and the hash of the
// state after it are kept, and nedor_record() gives them as a record (game/replay.h) that
// the native replay plays again.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/backing_store.h"
#include "base/frame_input.h"
#include "base/step_pacer.h"
#include "game/game_driver.h"
#include "game/replay.h"
#include "game/state_hash.h"
#include "values/constants.h"
#include "web/web_program.h"
#include "webgl/webgl_presenter.h"

// The page's listeners (web/page_events.js).
extern "C" {
void nedor_listen_to_page();
}

namespace nedor {
namespace {

constexpr const char* kCanvas = "#canvas";

struct web_game {
    explicit web_game(std::uint32_t start_clock_ms) : driver(start_clock_ms) {}

    game_driver driver;
    frame_input next;  // what has arrived since the last step: presses and their place
    webgl_resources resources;
    std::unique_ptr<webgl_presenter> screen;
    step_pacer pacer;
    bool still = false;          // the animation frames are stopped until an event
    bool graphics_lost = false;  // the animation frames are stopped until the context is back
    int backing_width = 0;
    int backing_height = 0;
    double css_width = SCREEN_WIDTH;
    double css_height = SCREEN_HEIGHT;
    double pixel_ratio = 0;
    long steps = 0;
    long frames_drawn = 0;
    long presses = 0;  // presses the page has handed the game
    int last_press_x = -1, last_press_y = -1;  // where the last of them went down, scene pixels
    bool recording = false;
    recorded_game record;
};

web_game* game = nullptr;

std::uint32_t clock_now() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now())); }

// A line on the page in place of the game (the loading line's place), or "" to hide it.
void show_status(const char* text) {
    EM_ASM({
        var line = document.getElementById('status');
        if (!line) return;
        var text = UTF8ToString($0);
        line.textContent = text;
        line.style.display = text ? "" : "none";
    }, text);
}

// The backing store follows the canvas's displayed size and the device pixel ratio, under
// the ceiling. True when it changed (the canvas is then cleared: its picture is lost).
bool fit_backing_store() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    const window_size store = backing_store_size(w, h, ratio);
    if (store.width == 0) return false;
    game->css_width = w;
    game->css_height = h;
    game->pixel_ratio = ratio;
    if (store.width == game->backing_width && store.height == game->backing_height) return false;
    emscripten_set_canvas_element_size(kCanvas, store.width, store.height);
    game->backing_width = store.width;
    game->backing_height = store.height;
    if (!game->graphics_lost) glViewport(0, 0, store.width, store.height);
    game->driver.lose_picture();
    return true;
}

// The game's picture on the canvas, when it is not there already.
void present() {
    web_game& g = *game;
    const draw_batches* picture = g.driver.picture_to_present();
    if (picture == nullptr) return;
    g.screen->draw(*picture);
    g.driver.presented();
    if (g.frames_drawn++ == 0) {
        show_status("");
        EM_ASM(window.nedorFirstFrameMs = performance.now());  // for the start-up figure
    }
}

// The animation frames run unless the game is still or the graphics are lost; they start
// again on a new beat, so the steps missed meanwhile are not caught up.
void resume_if_due() {
    if (game->still || game->graphics_lost) return;
    game->pacer.restart();
    emscripten_resume_main_loop();
}

// Something happened: a still game steps again.
void wake() {
    if (!game->still) return;
    game->still = false;
    resume_if_due();
}

// The canvas's size or the screen's density may have changed.
void layout_changed() {
    if (!fit_backing_store()) return;
    if (game->still && !game->graphics_lost && game->frames_drawn > 0) present();  // redrawn, still
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*) {
    layout_changed();
    return EM_FALSE;
}

EM_BOOL on_context_lost(int, const void*, void*) {
    web_game& g = *game;
    g.graphics_lost = true;
    emscripten_pause_main_loop();
    show_status("The graphics were lost. nedOr is waiting for them to come back; your game is kept.");
    return EM_TRUE;  // prevents the default, so the browser may give the context back
}

EM_BOOL on_context_restored(int, const void*, void*) {
    web_game& g = *game;
    // The context comes back empty: every programme, buffer and texture is made again,
    // and the presenter starts from the context's first state.
    g.screen.reset();
    g.resources = webgl_resources{};
    std::string error;
    if (!setup_webgl(g.resources, error)) {
        show_status(("nedOr cannot draw again after the graphics were lost: " + error).c_str());
        std::fprintf(stderr, "nedor: %s\n", error.c_str());
        return EM_TRUE;
    }
    g.screen = std::make_unique<webgl_presenter>(g.resources);
    g.graphics_lost = false;
    fit_backing_store();
    glViewport(0, 0, g.backing_width, g.backing_height);
    show_status("");
    g.driver.lose_picture();
    if (g.frames_drawn > 0) present();
    resume_if_due();
    return EM_TRUE;
}

// One rule step; true when it left the game still.
bool step(std::uint32_t clock_ms) {
    web_game& g = *game;
    frame_input in = g.next;
    in.clock_ms = clock_ms;
    g.next = frame_input{};
    const step_result result = g.driver.step(in);  // no Escape or close request ever comes: never ends
    if (g.recording) {
        g.record.inputs.push_back(in);
        g.record.hashes.push_back(state_hash(g.driver.state()));
    }
    ++g.steps;
    return result.still;
}

void animation_frame() {
    web_game& g = *game;
    // A change of density alone may come with no event the page hears (or the browser
    // may not report it as a change of resolution): it is looked for every frame.
    if (emscripten_get_device_pixel_ratio() != g.pixel_ratio) fit_backing_store();
    const int due = g.pacer.steps_due(emscripten_get_now());
    bool still = false;
    for (int i = 0; i < due && !still; ++i) still = step(clock_now());
    if (due > 0) present();
    if (still) {
        g.still = true;
        emscripten_pause_main_loop();
    }
}

}  // namespace
}  // namespace nedor

using nedor::game;

extern "C" {
// A press at a place on the canvas in CSS pixels (web/page_events.js), taken to scene
// pixels. While the graphics are lost the player cannot see the board: no press counts.
EMSCRIPTEN_KEEPALIVE void nedor_press(double x, double y) {
    if (game == nullptr || game->graphics_lost) return;
    ++game->presses;
    ++game->next.left_presses;
    game->next.press_x = game->last_press_x = static_cast<int>(std::floor(x * nedor::SCREEN_WIDTH / game->css_width));
    game->next.press_y = game->last_press_y = static_cast<int>(std::floor(y * nedor::SCREEN_HEIGHT / game->css_height));
    nedor::wake();
}

// The screen's density changed (web/page_events.js).
EMSCRIPTEN_KEEPALIVE void nedor_layout_changed() {
    if (game != nullptr) nedor::layout_changed();
}

// What the page's tests read.
EMSCRIPTEN_KEEPALIVE long nedor_steps() { return game ? game->steps : 0; }
EMSCRIPTEN_KEEPALIVE long nedor_frames_drawn() { return game ? game->frames_drawn : 0; }
EMSCRIPTEN_KEEPALIVE long nedor_presses() { return game ? game->presses : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_still() { return game ? game->still : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_graphics_lost() { return game ? game->graphics_lost : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_score() { return game ? game->driver.state().score : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_title_mode() { return game ? game->driver.state().title_mode : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_tile_count() {
    return game ? static_cast<int>(game->driver.state().tile_list.count()) : 0;
}

// Where the last press went down, "x y" in scene pixels.
EMSCRIPTEN_KEEPALIVE const char* nedor_press_place() {
    static char text[32];
    std::snprintf(text, sizeof text, "%d %d", game ? game->last_press_x : -1, game ? game->last_press_y : -1);
    return text;
}

// The board's tiles, one a line: centre x and y in scene pixels, then the link bits.
EMSCRIPTEN_KEEPALIVE const char* nedor_board() {
    static std::string text;
    text.clear();
    if (game == nullptr) return "";
    game->driver.state().tile_list.each([](const nedor::tiles& t) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f %.2f %d\n", t.pos.x, t.pos.y, t.where);
        text += line;
    });
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* nedor_state_hash() {
    static char text[24];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(game ? nedor::state_hash(game->driver.state()) : 0));
    return text;
}

// The record of the game so far (started with "?record"), as nedor_soak --replay reads it.
EMSCRIPTEN_KEEPALIVE const char* nedor_record() {
    static std::string text;
    text = game ? nedor::write_record(game->record) : "";
    return text.c_str();
}
}

namespace nedor {

int run_web_program(int argc, char** argv) {
    const std::uint32_t start = clock_now();
    game = new web_game(start);
    game->record.start_clock_ms = start;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--record") == 0) game->recording = true;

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
        show_status("nedOr needs WebGL 2, which this browser does not offer (or has switched off).");
        std::fprintf(stderr, "nedor: no WebGL 2 context\n");
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    std::string error;
    if (!setup_webgl(game->resources, error)) {
        show_status(("nedOr cannot start: " + error).c_str());
        std::fprintf(stderr, "nedor: %s\n", error.c_str());
        return 1;
    }
    game->screen = std::make_unique<webgl_presenter>(game->resources);
    fit_backing_store();

    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_resize);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, on_context_lost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, on_context_restored);
    nedor_listen_to_page();

    emscripten_set_main_loop(animation_frame, 0, 1);
    return 0;
}

}  // namespace nedor
