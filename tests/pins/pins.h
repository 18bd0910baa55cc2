// The tests' pinned values: what a whole game, a scripted game or the scenes come to (a
// state hash, a drawing's hash, a count of frames, ...), kept as "name value" lines in
// tests/pins/pins.txt rather than in the tests' code, so that one command writes them all
// again after a deliberate change of a rule (scripts/repin.sh).
//
//   EXPECT_EQ(actual, pinned("scripted_game.frames", actual));
//
// pinned() returns the value the file holds for the name ("(not pinned)" when it holds
// none), and the test compares as it always does. With NEDOR_REPIN naming a file, it
// writes "name actual" there instead and returns `actual`: the test still runs every
// assertion, and this one holds by the rules as they are.
#pragma once

#include <cstdint>
#include <string>

namespace nedor::pins {

std::string pinned(const std::string& name, const std::string& actual);

// The same for numbers, written in decimal, and for hashes, written as 16 hex digits.
std::string text(long long value);
std::string hex(std::uint64_t value);

}  // namespace nedor::pins
