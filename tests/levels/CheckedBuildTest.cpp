#include <gtest/gtest.h>

#include "levels/SceneSchema.h"

namespace nestovo::levels {
namespace {

// The tests run on the checked build: a programmer error stops the run at its assert instead of
// passing through the safe path beside it. Without the asserts (a plain Release build), a broken
// rule could go unseen by every test.
TEST(CheckedBuildDeathTest, AnAssertStopsTheTestsThatBreakIt) {
    EXPECT_DEATH(schema::stackHeight(0), "a tower without perches has no height");
}

}  // namespace
}  // namespace nestovo::levels
