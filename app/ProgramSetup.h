#pragma once

#include <filesystem>

#include "app/Options.h"
#include "app/RootController.h"

namespace nestovo::app {

/// The resource bundle to use: --bundle; else the build tree's bundle when it exists; else the
/// installed one when it exists; else share/nestovo next to the executable's folder.
std::filesystem::path resolveBundleDirectory(const Options& options);

/// The player's image overrides: the folder "overrides" in the data directory, that is
/// DIR/overrides with --data-dir DIR, else $XDG_DATA_HOME/nestovo/overrides (~/.local/share/...).
std::filesystem::path overridesDirectory(const Options& options);

/// The device idiom the options ask for.
DeviceIdiom idiomFromOptions(const Options& options);

/// Program-wide set-up from the options: the shared bundle, the documents directory, the random
/// seed (the clock when none is given), the audio session's silence hint, the game-services
/// sign-in mode and the scene classes. The localizer is the shell's (it owns it).
void applyProgramSettings(const Options& options);

}  // namespace nestovo::app
