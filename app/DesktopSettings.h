#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/PlayerSettings.h"

namespace nestovo::app {

/// What the window remembers between launches: its size and position (while not fullscreen),
/// fullscreen, mute, the shared board and the player's settings (each row of
/// `services::kSettingRows`, under its name). Kept as JSON in `$XDG_CONFIG_HOME/nestovo/settings.json`
/// (default `~/.config/nestovo/settings.json`).
struct DesktopSettings {
    int width = 450;  // window points, while not fullscreen
    int height = 800;
    std::optional<int> x;  // screen position of the window's top-left corner; none: centred
    std::optional<int> y;
    bool fullscreen = false;
    bool muted = false;
    std::string board;  // the shared board's URL ("board"); empty: scores stay on this computer
    services::PlayerSettings player;

    /// `$XDG_CONFIG_HOME/nestovo/settings.json`; a relative XDG_CONFIG_HOME is ignored.
    static std::filesystem::path defaultPath();
    /// The largest settings file read; a larger one is damaged.
    static constexpr std::uintmax_t kLargestFileBytes = 1024 * 1024;

    /// The settings in `text`, or nothing when it is not JSON or a field present is of the wrong
    /// kind or out of range. Fields it does not know are passed over.
    static std::optional<DesktopSettings> parse(std::string_view text);
    /// Reads the settings. A missing file gives the defaults silently. A damaged one (not JSON,
    /// wrong types, sizes out of range, larger than kLargestFileBytes, a folder, FIFO or device in
    /// its place) gives the defaults and one console line, and is renamed to
    /// "settings.unreadable.json" ("-2", "-3"… when taken) so that nothing writes over it. Never
    /// fails and never waits.
    static DesktopSettings load(const std::filesystem::path& path);
    /// Writes the settings atomically (the old file stays whole if anything fails), creating the
    /// folder when needed. False, after one console line, when it cannot be written.
    bool save(const std::filesystem::path& path) const;

    bool operator==(const DesktopSettings&) const = default;
};

}  // namespace nestovo::app
