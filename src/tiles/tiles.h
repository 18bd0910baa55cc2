// tiles: one coloured square of the game. On the board it is held by tile_list and, for
// the current frame, by one cell of grid; cleared, or at the end of a game, it moves to
// vanish_list and plays its vanishing animation until it takes itself out. The title
// screen's decorative drops are tiles too, straight into vanish_list.
//
// Ownership: tile_list and vanish_list own their tiles (shared handles, so a walk that
// holds the current tile keeps it alive while it removes itself). grid, neighbour lists
// and the group list of a clear hold plain pointers and never outlive the board: grid is
// emptied every frame, and a tile leaving the board is taken out of every neighbour list
// and has its own list emptied (leave_board).
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ordered_list.h"
#include "values/color.h"
#include "values/vec2d.h"

namespace nedor {

struct board_state;
struct draw_api;
class random_source;

// Link bits of a tile's `where`.
constexpr unsigned char LINK_ABOVE = 1;
constexpr unsigned char LINK_BELOW = 2;
constexpr unsigned char LINK_LEFT = 4;
constexpr unsigned char LINK_RIGHT = 8;

struct tiles;
using tile_handle = std::shared_ptr<tiles>;
using tile_group = ordered_list<tiles*>;         // the group of a clear, repeats and all
using neighbour_list = ordered_list<tiles*, 4>;  // at most one a side

struct tiles {
    std::uint8_t typ = 0;          // colour number; only tiles of equal typ link
    std::uint8_t where = 0;        // LINK_* bits: where judge last found a matching neighbour
    std::uint8_t lock = 0;         // at rest vertically at the end of the last move
    int slot_x = 0;                // grid column, 1 to 9 on the board
    int slot_y = 0;                // grid row, 0 at the bottom; recomputed by every move
    float bounce = 0;              // restitution when landing
    float ground = 0;              // window y where the centre rests this frame
    float fade = 0;                // brightness while vanishing, 1 down toward 0
    float nedor_speed = 0;         // upward acceleration while vanishing, px/frame^2
    vec2d size;                    // width and height
    vec2d pos;                     // centre in window pixels
    color col;                     // main colour, top of the body gradient
    color shadow;                  // bottom colour of the body gradient
    vec2d vel;                     // px/frame; only y is ever non-zero
    neighbour_list neighborslist;  // matching neighbours judge last found: left, right, below, above
    float go = 0;                  // horizontal slide still to run, in column widths
    std::uint8_t linked = 0;       // judge found at least one matching neighbour

    // Bookkeeping of ours: the tile has left the board (in vanish_list or gone), and the
    // tile's own destroy is running. Neither is drawn or scored.
    bool off_board = false;
    bool collecting = false;

    // Makes a tile in `column`, `row` and appends it to tile_list. Row -1 is a title-screen
    // drop: random height in [272, 800) and the plain DARK_RED shadow. Draws one or two
    // random reals (height for row -1, then nedor_speed).
    static tiles* Create(board_state& board, random_source& rng, int column, int row, vec2d size, color col,
                         std::uint8_t colour_number, float bounce);

    void move(board_state& board);                                      // one frame of fall, stack and slide
    void judge(board_state& board);                                     // find same-coloured lined-up neighbours
    void destroy(board_state& board, draw_api& gl, tile_group& group);  // collect the group
    void draw_shadow(draw_api& gl) const;
    void draw(draw_api& gl) const;
    void nedor(board_state& board, draw_api& gl);  // one frame of vanishing

    // Orderings for the list sort: 1 when a is the greater, else 0.
    static int CompareSize(const tiles& a, const tiles& b);
    static int CompareY(const tiles& a, const tiles& b);
    static int CompareX(const tiles& a, const tiles& b);
};

// Takes a tile off the board into vanish_list: it leaves tile_list, no neighbour list
// keeps it, and its own neighbour list is emptied.
void leave_board(board_state& board, tiles& t);

// Sorts tile_list by column, then by row within a column (two stable sorts).
void sort_tiles(board_state& board);

}  // namespace nedor
