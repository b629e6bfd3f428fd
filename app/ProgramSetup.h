#pragma once

#include <filesystem>

#include "app/Options.h"
#include "app/RootController.h"
#include "platform/scene/EngineContext.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::app {

/// The resource bundle to use: --bundle; else the build tree's bundle when it exists; else the
/// installed one when it exists; else share/nestovo next to the executable's folder.
/// The folder the running program's file is in (the working folder when that cannot be told).
std::filesystem::path executableDirectory();
std::filesystem::path resolveBundleDirectory(const Options& options);

/// The player's image overrides: the folder "overrides" in the data directory, that is
/// DIR/overrides with --data-dir DIR, else $XDG_DATA_HOME/nestovo/overrides (~/.local/share/...).
std::filesystem::path overridesDirectory(const Options& options);

/// The device idiom the options ask for.
DeviceIdiom idiomFromOptions(const Options& options);

/// The bundle the options ask for, with the player's image overrides.
scene::ResourceBundle bundleFromOptions(const Options& options);

/// The rest of a program's set-up from the options, once its engine holds the bundle and the seed
/// and its services the documents directory: the audio session's silence hint, the game-services
/// sign-in mode and the scene classes (made with `services`). The localizer is the shell's.
void applyProgramSettings(const Options& options, scene::EngineContext& engine, services::ServicesHub& services);

}  // namespace nestovo::app
