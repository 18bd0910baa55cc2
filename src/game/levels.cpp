// Levels and their colours. Each level drops its own range of colour numbers and features
// one colour (level_color_to): after a level-up the featured colour is favoured more the
// more of it has dropped, until color_quota featured tiles have dropped at that level.
#include "game/levels.h"

namespace nedor {

//                                                      0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28
const std::array<int, LEVEL_COUNT + 1> level_color_from = {1, 1, 1, 1, 1, 1, 1, 8, 7, 6, 5, 4, 3, 2, 1,
                                                           9, 1, 9, 9, 9, 4, 4, 3, 2, 1, 8, 1, 7, 2};
const std::array<int, LEVEL_COUNT + 1> level_color_to = {2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 9,
                                                         1, 9, 3, 2, 1, 5, 5, 6, 7, 8, 8, 1, 7, 2};

void level_check(game_state& gs) {
    if (gs.level_points > gs.level_goal) {
        gs.level = gs.level + 1;
        gs.level_goal = 100;
        gs.level_points = 0;  // points beyond the goal are dropped
        gs.level_flash = 1.0f;
        gs.color_quota = static_cast<int>(gs.level_goal * 0.5f);
    }
    if (gs.level > LEVEL_COUNT) gs.level = 1;
}

int choose_drop_colour(game_state& gs) {
    random_source& rng = gs.rng;
    const int featured = level_color_to[gs.level];
    int colour = rng.integer(level_color_from[gs.level], featured);
    if (gs.color_quota > 0) {
        // k: featured drops since the level-up (with the goal at 100).
        const int k = static_cast<int>(gs.level_goal * 0.5f - gs.color_quota);
        const int r = rng.integer(0, k + 2);
        if (static_cast<float>(r) < k * 0.5f) colour = featured;
        if (colour == featured) gs.color_quota = gs.color_quota - 1;
    }
    return colour;
}

}  // namespace nedor
