// game_state: every value the game keeps, with its start value as the member initialiser:
// the board, the scores and screens, the random source and the input no step has taken
// yet. The program owns one; a test makes a fresh one per case. The frame takes it by
// reference with one input value (frame.h); there is no other game state anywhere, so
// state_hash of it is a hash of the whole game. The board (the tiles' storage,
// tile_list, vanish_list, grid and column_top) is the board_state it extends.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/block_pool.h"
#include "base/frame_input.h"
#include "base/ordered_list.h"
#include "base/random_source.h"
#include "game/destroy_display.h"
#include "tiles/board_state.h"
#include "tiles/tiles.h"
#include "values/constants.h"

namespace nedor {

using popup_handle = std::shared_ptr<destroy_display>;

// How many pop-ups the storage taken up front holds: a pop-up lives 90 frames. Beyond
// these the game still runs, from the heap.
constexpr std::size_t kPopupBlocks = 256;

struct game_state : board_state {
    game_state();
    game_state(const game_state&) = delete;
    game_state& operator=(const game_state&) = delete;

    // Storage for the pop-ups (first, so it outlives the list that holds them).
    block_pool popup_storage{sizeof(destroy_display) + 64, kPopupBlocks};

    // Containers besides the board's.
    std::array<std::uint8_t, GRID_COLUMNS> column_full{};  // the spawner found the column full
    ordered_list<popup_handle> popup_list;                 // score pop-ups
    std::array<int, 10> high_scores{10000, 8000, 6000, 5000, 4000, 3000, 2000, 1500, 1000, 500};

    // Game state.
    int score = 0;
    int level = 1;
    int level_points = 0;
    int level_goal = 200;
    float level_flash = 0;
    float meter_fill = 0;
    std::uint8_t spawn_active = 0;
    int spawn_column = 1;
    int spawn_step = 1;
    float panel_y = 10;
    float panel_vel = 0;
    std::uint8_t panel_landed = 0;
    std::uint8_t panel_return = 1;
    int highlight_row = -1;
    std::uint8_t scores_entered = 0;
    std::uint8_t title_mode = 1;
    float title_alpha = 0.25f;
    std::uint8_t game_started = 0;
    std::uint32_t last_drop_time = 0;  // millisecond clock; set at start-up
    int color_quota = 24;

    // The game's one source of chance, from its fixed start state.
    random_source rng;
    // Presses, Escape presses and close requests that have arrived and that no step has
    // taken yet.
    untaken_input untaken;

    // Per frame.
    bool no_moves = true;
    bool resort = false;  // tile_list must be sorted again after the collapse step

    // Room for the group a clear collects (a tile may be listed more than once).
    tile_group group_scratch;
};

}  // namespace nedor
