#include <gtest/gtest.h>

#include "platform/sdl/FontLibrary.h"

namespace {

// The game closes its fonts when SDL shuts down; the tests share one library for the whole run and
// close it once at the end, so a leak check sees only real leaks.
class CloseFontsAtExit : public ::testing::Environment {
public:
    void TearDown() override { nestovo::sdl::FontLibrary::shared().closeAll(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new CloseFontsAtExit);

}  // namespace
