#pragma once

#include <filesystem>

#include "app/Options.h"
#include "app/RootController.h"
#include "platform/scene/EngineContext.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::app {

/// The folder the running program's file really is in (every link resolved); empty when that
/// cannot be told. Never the working folder: what sits there is nobody's promise.
std::filesystem::path executableDirectory();

/// Whether the running program is one the build tree made (the game, the board or a test, run
/// where they were built): only then are the build tree's bundle and module used, so an installed
/// game never runs what sits in the folder it was built in.
bool runsFromBuildTree();

/// The installed game's own files below its prefix, `<the executable's folder>/../relative`,
/// whatever prefix it was installed to (/usr, /usr/local, /opt/..., /usr/games for the program).
/// Empty when the executable's folder cannot be told.
std::filesystem::path installedPath(const std::filesystem::path& relative);

/// The resource bundle to use: --bundle; else the build tree's bundle for a program run from the
/// build tree; else the installed one, share/nestovo under the executable's prefix; else (the
/// executable cannot be found) the folder the build was configured to install to.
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
