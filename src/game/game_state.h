// game_state: every value the game keeps, with its start value as the member initialiser.
// The program owns one; a test makes a fresh one per case. The frame steps take it by
// reference; there is no other game state anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/constants.h"
#include "platform/block_pool.h"
#include "platform/ordered_list.h"
#include "render/destroy_display.h"
#include "tiles/tiles.h"
#include "values/vec2d.h"

namespace nedor {

using popup_handle = std::shared_ptr<destroy_display>;

// How many of each the storage taken up front holds. A board holds 117 tiles (and for a
// while one more); a cleared tile vanishes for 459 frames and the spawner drops at most
// one tile a frame, the title screen one every seven frames; a pop-up lives 90 frames.
// Beyond these the game still runs, from the heap.
constexpr std::size_t kTileBlocks = 1024;
constexpr std::size_t kPopupBlocks = 256;

struct game_state {
    game_state();
    game_state(const game_state&) = delete;
    game_state& operator=(const game_state&) = delete;

    // Storage for the tiles and pop-ups (first, so it outlives the lists that hold them).
    block_pool tile_storage{sizeof(tiles) + 64, kTileBlocks};
    block_pool popup_storage{sizeof(destroy_display) + 64, kPopupBlocks};

    // Containers.
    ordered_list<tile_handle> tile_list;    // board tiles, sorted by column then row
    std::array<int, GRID_COLUMNS> column_top{};         // row of each column's top tile; negative when empty
    std::array<std::uint8_t, GRID_COLUMNS> column_full{};  // the spawner found the column full
    ordered_list<tile_handle> vanish_list;  // tiles playing their vanishing animation
    ordered_list<popup_handle> popup_list;  // score pop-ups
    std::array<int, 10> high_scores{10000, 8000, 6000, 5000, 4000, 3000, 2000, 1500, 1000, 500};
    tiles* grid[GRID_COLUMNS][GRID_ROWS] = {};  // [column][row], row 0 at the bottom; rebuilt every frame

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

    // Per frame.
    bool no_moves = true;
    bool resort = false;  // tile_list must be sorted again after the collapse step

    // Room for the group a clear collects (a tile may be listed more than once).
    tile_group group_scratch;
};

}  // namespace nedor
