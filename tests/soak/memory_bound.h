// A bound on the memory of a test program, so that a fault that keeps taking memory (a
// rule that loops, a list that keeps growing) ends the run at once with one line saying
// so, instead of filling the machine. The bound is on the address space, with a handler
// for the allocation it refuses. Under AddressSanitizer, which reserves a vast address
// space for itself, nothing is set here: the test script gives the sanitizer its own
// bound (hard_rss_limit_mb).
#pragma once

#include <cstddef>

namespace nedor {

// `program` names the program in the line; `where`, when given, says what it was doing
// (for the soak: the game and the frame).
void bound_memory(std::size_t mebibytes, const char* program, const char* (*where)() = nullptr);

}  // namespace nedor
