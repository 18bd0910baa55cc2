// The rules tests' main: GoogleTest's, with the memory bounded first, so that a fault that
// makes a step keep taking memory fails its test run at once with a line instead of
// filling the machine (each test also has a time limit in CTest).
#include <gtest/gtest.h>

#include "memory_bound.h"

int main(int argc, char** argv) {
    nedor::bound_memory(2048, "nedor_rules_tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
