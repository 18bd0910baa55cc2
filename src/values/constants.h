// The game's fixed numbers and shared colours, one place each. Lengths are window pixels,
// speeds pixels per frame, times frames unless a comment says otherwise.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include "values/color.h"

namespace nedor {

constexpr int SCREEN_WIDTH = 600;
constexpr int SCREEN_HEIGHT = 800;
constexpr int TILE_SIZE = 55;
constexpr float BOARD_SHIFT = 0.25f * TILE_SIZE;  // 13.75: column n is centred at n * TILE_SIZE - BOARD_SHIFT

constexpr int GRID_COLUMNS = 10;  // column 0 stays empty; tiles use columns 1 to 9
constexpr int GRID_ROWS = 13;     // row 0 at the bottom

constexpr color BLACK{0, 0, 0};
constexpr color GRAY{0.5f, 0.5f, 0.5f};
constexpr color WHITE{1, 1, 1};
constexpr color RED{0.7f, 0.1f, 0.1f};
constexpr color ORANGE{1, 0.45f, 0.1f};
constexpr color YELLOW{1, 0.9f, 0.3f};
constexpr color GREEN{0.2f, 1, 0.4f};
constexpr color CYAN{0.1f, 0.9f, 1};
constexpr color BLUE{0.1f, 0.2f, 1};
constexpr color PURPLE{0.6f, 0.2f, 1};
constexpr color DARK_RED{0.4f, 0.1f, 0.1f};

// The sky behind everything, from the top of the scene to the bottom. Its top colour is
// also what the bars beside a scene in a window of another shape are cleared with, and
// the page's theme colour (cmake/web_site.py reads it from here).
constexpr color SKY_TOP{0.2f, 0.3f, 0.5f};
constexpr color SKY_BOTTOM{0.4f, 0.7f, 0.9f};

}  // namespace nedor
