// What the page's tests read of the game, as functions the page can call
// (Module._nedor_steps() and so on). The game never calls them.
#include <emscripten.h>

#include <memory>
#include <string>

#include "base/decimal_text.h"
#include "game/replay.h"
#include "game/state_hash.h"
#include "web/program/web_game.h"

using nedor::the_game;

extern "C" {

EMSCRIPTEN_KEEPALIVE long nedor_steps() { return the_game ? the_game->steps : 0; }
EMSCRIPTEN_KEEPALIVE long nedor_frames_drawn() { return the_game ? the_game->frames_drawn : 0; }
EMSCRIPTEN_KEEPALIVE long nedor_presses() { return the_game ? the_game->presses : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_still() { return the_game ? the_game->driver.still() : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_graphics_lost() { return the_game ? the_game->graphics_lost : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_score() { return the_game ? the_game->driver.state().score : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_title_mode() { return the_game ? the_game->driver.state().title_mode : 0; }
EMSCRIPTEN_KEEPALIVE int nedor_tile_count() {
    return the_game ? static_cast<int>(the_game->driver.state().tile_list.count()) : 0;
}
// The most pixels the backing store may hold now (web/helpers/page_budget.h).
EMSCRIPTEN_KEEPALIVE long nedor_pixel_ceiling() { return the_game ? the_game->budget.ceiling() : 0; }

// The ceiling back at its highest and held there, whatever the frames' times: for the
// tests of the store's other rules, on a machine whose frames may be over budget. The
// page's layout_changed() fits the store to it.
EMSCRIPTEN_KEEPALIVE void nedor_hold_full_pixels() {
    if (the_game == nullptr) return;
    the_game->budget = nedor::frame_budget{nedor::kPageBudget};
    the_game->budget_held = true;
}

// The presenter made anew with its lights cut to `sides`-sided polygons, 0 for every quad
// whole (bench/web_play.py plays the two side by side); the picture is drawn again.
EMSCRIPTEN_KEEPALIVE void nedor_light_sides(int sides) {
    if (the_game == nullptr || the_game->graphics_lost) return;
    the_game->light_sides = sides;
    the_game->screen = std::make_unique<nedor::webgl_presenter>(the_game->resources, sides);
    the_game->driver.lose_picture();
}

// Where the last press went down, "x y" in scene pixels.
EMSCRIPTEN_KEEPALIVE const char* nedor_press_place() {
    static std::string text;
    text = nedor::decimal_text(the_game ? the_game->last_press_x : -1).view();
    text += ' ';
    text += nedor::decimal_text(the_game ? the_game->last_press_y : -1).view();
    return text.c_str();
}

// The board's tiles, one a line: centre x and y in scene pixels, the link bits, the colour.
EMSCRIPTEN_KEEPALIVE const char* nedor_board() {
    static std::string text;
    text.clear();
    if (the_game == nullptr) return "";
    the_game->driver.state().tile_list.each([](const nedor::tiles& t) {
        text += nedor::two_decimals_text(t.pos.x).view();
        text += ' ';
        text += nedor::two_decimals_text(t.pos.y).view();
        text += ' ';
        text += nedor::decimal_text(t.where).view();
        text += ' ';
        text += nedor::decimal_text(t.typ).view();
        text += '\n';
    });
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* nedor_state_hash() {
    static std::string text;
    text = nedor::hex_text(the_game ? nedor::state_hash(the_game->driver.state()) : 0).view();
    return text.c_str();
}

// The record of the game so far (started with "?record"), as nedor_soak --replay reads it.
EMSCRIPTEN_KEEPALIVE const char* nedor_record() {
    static std::string text;
    text = the_game ? nedor::write_record(the_game->record) : "";
    return text.c_str();
}
}
