// palette: the colour of each colour number 0 to 10, the `typ` of a tile. Its entries are
// the shared colour constants.
#pragma once

#include <array>

#include "values/color.h"
#include "values/constants.h"

namespace nedor {

inline constexpr std::array<color, 11> palette = {BLACK, BLUE,  CYAN,  PURPLE, YELLOW, ORANGE,
                                                  RED,   GREEN, WHITE, GRAY,   BLACK};

}  // namespace nedor
