#pragma once

#include <filesystem>
#include <optional>

#include "platform/services/PlayerSettings.h"

namespace nestovo::app {

/// What the window remembers between launches: its size and position (while not fullscreen),
/// fullscreen, mute and the player's settings (volume, text size, reduced motion, relaxed mode). Kept as JSON in `$XDG_CONFIG_HOME/nestovo/settings.json`
/// (default `~/.config/nestovo/settings.json`).
struct DesktopSettings {
    int width = 450;  // window points, while not fullscreen
    int height = 800;
    std::optional<int> x;  // screen position of the window's top-left corner; none: centred
    std::optional<int> y;
    bool fullscreen = false;
    bool muted = false;
    services::PlayerSettings player;

    /// `$XDG_CONFIG_HOME/nestovo/settings.json`; a relative XDG_CONFIG_HOME is ignored.
    static std::filesystem::path defaultPath();
    /// Reads the settings. A missing file gives the defaults silently; a damaged one (not JSON,
    /// wrong types, sizes out of range) gives the defaults and one console line. Never fails.
    static DesktopSettings load(const std::filesystem::path& path);
    /// Writes the settings atomically (the old file stays whole if anything fails), creating the
    /// folder when needed. False, after one console line, when it cannot be written.
    bool save(const std::filesystem::path& path) const;

    bool operator==(const DesktopSettings&) const = default;
};

}  // namespace nestovo::app
