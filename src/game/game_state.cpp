/*
 * Reserves pop-up and group room before play.
 */
#include "game/game_state.h"

namespace nedor {

game_state::game_state() {
    popup_list.reserve(kPopupBlocks);
    // Repeated tiles take room too.
    group_scratch.reserve(1024);
}

}  // namespace nedor
