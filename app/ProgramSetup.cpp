#include "app/ProgramSetup.h"

#include <cstdlib>
#include <system_error>

#include "birds/Catalogue.h"
#include "scenes/level/Registration.h"
#include "scenes/title/Registration.h"

namespace nestovo::app {

namespace {

// With the error code, a path that cannot be examined counts as no directory instead of throwing.
bool isDirectory(const std::filesystem::path& dir) {
    std::error_code error;
    return !dir.empty() && std::filesystem::is_directory(dir, error);
}

// A relative XDG_DATA_HOME is passed over and HOME is tried next; the result is empty when neither
// is usable.
std::filesystem::path dataHome() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && std::filesystem::path(data).is_absolute())
        return data;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local" / "share";
    return {};
}

}  // namespace

std::filesystem::path executableDirectory() {
    std::error_code error;
    const auto exe = std::filesystem::canonical("/proc/self/exe", error);
    return error || !exe.is_absolute() ? std::filesystem::path() : exe.parent_path();
}

bool runsFromBuildTree() {
    const auto exe = executableDirectory();
    std::error_code error;
    const auto build = std::filesystem::canonical(NESTOVO_BUILD_DIR, error);
    if (exe.empty() || error) return false;
    const auto inside = exe.lexically_relative(build);
    return !inside.empty() && *inside.begin() != "..";
}

std::filesystem::path installedPath(const std::filesystem::path& relative) {
    const auto exe = executableDirectory();
    return exe.empty() ? exe : (exe.parent_path() / relative).lexically_normal();
}

std::filesystem::path resolveBundleDirectory(const Options& options) {
    if (!options.bundleDir.empty()) return options.bundleDir;
    if (runsFromBuildTree() && isDirectory(NESTOVO_BUILD_BUNDLE_DIR)) return NESTOVO_BUILD_BUNDLE_DIR;
    if (const auto installed = installedPath("share/nestovo"); !installed.empty()) return installed;
    return NESTOVO_INSTALL_BUNDLE_DIR;
}

std::filesystem::path overridesDirectory(const Options& options) {
    // The overrides live beside the save file, so a run given its own data folder (a headless
    // run, a test) reads only that folder, never the player's.
    if (!options.dataDir.empty()) return std::filesystem::path(options.dataDir) / "overrides";
    const auto base = dataHome();
    // An empty base stays empty; appending to it would give a relative path, read from the working
    // folder.
    return base.empty() ? base : base / "nestovo" / "overrides";
}

DeviceIdiom idiomFromOptions(const Options& options) {
    // Any text other than "pad" means a phone.
    return options.device == "pad" ? DeviceIdiom::Pad : DeviceIdiom::Phone;
}

scene::ResourceBundle bundleFromOptions(const Options& options) {
    return scene::ResourceBundle(resolveBundleDirectory(options), overridesDirectory(options));
}

void applyProgramSettings(const Options& options, scene::EngineContext& engine, services::ServicesHub& services) {
    services.audioSettings().silenceHint = options.silenceHint;
    // Without --pointer, a headless run counts as touch and a window as mouse.
    services.setTouchScreen(options.pointer.empty() ? options.headless : options.pointer == "touch");
    // A mode name that is not recognised falls back to Local.
    services.localPlayer().setSignInMode(
        services::signInModeFromString(options.gameCenter).value_or(services::SignInMode::Local));
    // The game's own entries of the game-services record come first, whatever else it holds.
    services::OwnIdentifiers own;
    own.leaderboards.insert(kLeaderboardID);
    // Species marked kNoAchievement have no identifier to add.
    for (const auto& species : birds::speciesCatalogue())
        if (species.achievementID != birds::kNoAchievement) own.achievements.emplace(species.achievementID);
    services.gameServicesStore().setOwnIdentifiers(std::move(own));
    services.gameServicesStore().readAhead();
    title::registerTitleScene(engine.sceneClasses(), services);
    level::registerLevelScenes(engine.sceneClasses(), services);
}

}  // namespace nestovo::app
