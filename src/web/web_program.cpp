// The game in a browser tab: the same game_state and frame as the desktop, driven by the
// tab's animation frames. Each animation frame runs the rule steps that are due
// (base/step_pacer.h: 60 a second whatever the display's rate, the catch-up capped) and
// brings the last step's picture to the canvas only when it differs from the picture
// already there (the picture keeper). A still game (game/still_watch.h: a quiet step left
// the whole state unchanged and no rule reads the clock) stops the animation frames
// altogether until a press, a touch or a resize wakes it, so a board at rest in an open
// tab costs nothing at all.
//
// Input: a left press or a touch on the canvas is the game's click, at the place it went
// down, mapped to scene pixels through the canvas's displayed size. Escape and closing
// the window end the desktop program; a tab has no such thing, so neither is read.
//
// The canvas: the page lays it out at the largest 3:4 size the browser window holds; its
// backing store is that size times the device pixel ratio, so the picture is sharp on
// high-density screens. The loading line goes away once the first frame is shown; without
// WebGL 2 the page says so instead of showing a blank canvas.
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
#include <string>

#include "base/frame_input.h"
#include "base/step_pacer.h"
#include "draw/picture_keeper.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "game/replay.h"
#include "game/state_hash.h"
#include "game/still_watch.h"
#include "values/constants.h"
#include "web/web_program.h"
#include "webgl/webgl_presenter.h"

namespace nedor {
namespace {

constexpr const char* kCanvas = "#canvas";

struct web_game {
    game_state gs;
    frame_input next;  // what has arrived since the last step: presses and their place
    picture_keeper picture;
    webgl_resources resources;
    webgl_presenter* screen = nullptr;
    step_pacer pacer;
    still_watch stillness;
    bool still = false;  // the animation frames are stopped until an event
    int backing_width = 0;
    int backing_height = 0;
    double css_width = SCREEN_WIDTH;
    double css_height = SCREEN_HEIGHT;
    long steps = 0;
    long frames_drawn = 0;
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

// The backing store follows the canvas's displayed size at the device pixel ratio.
void fit_backing_store() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (!(w > 0 && h > 0)) return;
    game->css_width = w;
    game->css_height = h;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int bw = static_cast<int>(std::lround(w * ratio));
    const int bh = static_cast<int>(std::lround(h * ratio));
    if (bw == game->backing_width && bh == game->backing_height) return;
    emscripten_set_canvas_element_size(kCanvas, bw, bh);
    game->backing_width = bw;
    game->backing_height = bh;
    glViewport(0, 0, bw, bh);
    game->picture.lose_picture();  // a resized canvas is cleared
}

// Something happened: a still game steps again, on a new beat.
void wake() {
    if (!game->still) return;
    game->still = false;
    game->pacer.restart();
    emscripten_resume_main_loop();
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*) {
    fit_backing_store();
    wake();  // a resized canvas is drawn again
    return EM_FALSE;
}

// A press at a place on the canvas in CSS pixels, taken to scene pixels.
void press_at(long x, long y) {
    ++game->next.left_presses;
    game->next.press_x = static_cast<int>(std::floor(x * SCREEN_WIDTH / game->css_width));
    game->next.press_y = static_cast<int>(std::floor(y * SCREEN_HEIGHT / game->css_height));
}

EM_BOOL on_mouse_down(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    press_at(e->targetX, e->targetY);
    wake();
    return EM_TRUE;
}

// A touch is a press where the finger went down; the browser then makes no mouse events
// of it (the event's default is prevented), so it counts once.
EM_BOOL on_touch_start(int, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) press_at(e->touches[i].targetX, e->touches[i].targetY);
    wake();
    return EM_TRUE;
}

// One rule step; true when it left the game still.
bool step(std::uint32_t clock_ms) {
    web_game& g = *game;
    frame_input in = g.next;
    in.clock_ms = clock_ms;
    g.next = frame_input{};
    run_frame(g.gs, in, g.picture.begin_frame());  // no Escape or close request ever comes: never ends
    if (g.recording) {
        g.record.inputs.push_back(in);
        g.record.hashes.push_back(state_hash(g.gs));
    }
    ++g.steps;
    return g.stillness.after_frame(g.gs, in);
}

void animation_frame() {
    web_game& g = *game;
    const int due = g.pacer.steps_due(emscripten_get_now());
    bool still = false;
    for (int i = 0; i < due && !still; ++i) still = step(clock_now());
    if (due > 0 && g.picture.needs_drawing()) {
        g.screen->draw(g.picture.frame());
        g.picture.shown();
        if (g.frames_drawn++ == 0) {
            show_status("");
            EM_ASM(window.nedorFirstFrameMs = performance.now());  // for the start-up figure
        }
    }
    if (still) {
        g.still = true;
        emscripten_pause_main_loop();
    }
}

}  // namespace
}  // namespace nedor

using nedor::game;

// What the page's tests read.
extern "C" {
EMSCRIPTEN_KEEPALIVE long nedor_steps() { return game ? game->steps : 0; }
EMSCRIPTEN_KEEPALIVE long nedor_frames_drawn() { return game ? game->frames_drawn : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_still() { return game ? game->still : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_score() { return game ? game->gs.score : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_title_mode() { return game ? game->gs.title_mode : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_tile_count() { return game ? static_cast<int>(game->gs.tile_list.count()) : 0; }

// The board's tiles, one a line: centre x and y in scene pixels, then the link bits.
EMSCRIPTEN_KEEPALIVE const char* nedor_board() {
    static std::string text;
    text.clear();
    if (game == nullptr) return "";
    game->gs.tile_list.each([](const nedor::tiles& t) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f %.2f %d\n", t.pos.x, t.pos.y, t.where);
        text += line;
    });
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* nedor_state_hash() {
    static char text[24];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(game ? nedor::state_hash(game->gs) : 0));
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
    game = new web_game();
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
    game->screen = new webgl_presenter(game->resources);
    fit_backing_store();

    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_resize);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, on_mouse_down);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, on_touch_start);

    const std::uint32_t start = clock_now();
    game->record.start_clock_ms = start;
    start_game_state(game->gs, start);
    emscripten_set_main_loop(animation_frame, 0, 1);
    return 0;
}

}  // namespace nedor
