// The headless tests' main (the rules and the units): GoogleTest's, with the memory bounded
// first, so that a fault that makes a step keep taking memory fails its test run at once
// with a line instead of filling the machine (each test also has a time limit in CTest).
#include <gtest/gtest.h>

#include <cstring>

#include "memory_bound.h"

int main(int argc, char** argv) {
    const char* slash = std::strrchr(argv[0], '/');
    nedor::bound_memory(2048, slash != nullptr ? slash + 1 : argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
