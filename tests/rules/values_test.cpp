#include <gtest/gtest.h>
#include "values/vec2d.h"
TEST(Vec2d, Placeholder) { EXPECT_EQ(nedor::vec2d::Create(3, 4).length(), 5.0f); }
