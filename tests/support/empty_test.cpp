/*
 * Passes whenever it runs, showing that GoogleTest builds, links and starts.
 */
#include <gtest/gtest.h>
TEST(Empty, Builds) { SUCCEED(); }
