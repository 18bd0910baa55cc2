// palette: the colour of each colour number 0 to 10, the `typ` of a tile. Its entries are
// the shared colour constants.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <array>

#include "values/color.h"
#include "values/constants.h"

namespace nedor {

inline constexpr std::array<color, 11> palette = {BLACK, BLUE,  CYAN,  PURPLE, YELLOW, ORANGE,
                                                  RED,   GREEN, WHITE, GRAY,   BLACK};

}  // namespace nedor
