// A program linked with counting_new.cpp counts every operator new it makes (the global
// allocation functions are replaced for the whole program): the game's code allocates
// through nothing else.
#pragma once

#include <cstddef>

namespace nedor::alloc {

// Allocations so far in the whole program.
std::size_t allocations();

}  // namespace nedor::alloc
