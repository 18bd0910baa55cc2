// state_hash: one 64-bit number for the whole game state, floats included bit for bit:
// every value of game_state, the random source's place in its sequence and the input no
// step has taken yet, every tile on the board and vanishing (in list order, with its
// links as places in the lists), the grid, the pop-ups. Two games with equal hashes
// are, as far as any frame to come can tell, the same game.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

#include <cstdint>

#include "game/game_state.h"

namespace nedor {

std::uint64_t state_hash(const game_state& gs);

}  // namespace nedor
