#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nestovo::services {

/// What the player chose on the settings card: how loud the sound effects are, how large the
/// text is, whether things on screen move, and whether eggs hover longer. The defaults are the
/// game as designed. The shell keeps one and hands it to the scenes through the services hub.
struct PlayerSettings {
    /// Sound effects volume in percent, 0 … 100 (the card steps it by `kVolumeStep`).
    int effectsVolume = 100;
    /// Every label and overlay text drawn `kLargeTextScale` times its size, each within its box.
    bool largeText = false;
    /// No falling leaves, snow, motes, rain streaks or sparkles; clouds fade in place.
    bool reducedMotion = false;
    /// Eggs and decoys hover `kRelaxedExtraHover` seconds longer before they fall.
    bool relaxed = false;

    static constexpr int kVolumeStep = 10;
    static constexpr double kLargeTextScale = 1.3;
    static constexpr double kRelaxedExtraHover = 3.0;

    double textScale() const { return largeText ? kLargeTextScale : 1.0; }
    /// Seconds a launched egg or decoy hovers, given the level's grace period.
    double hoverSeconds(double gracePeriod) const { return relaxed ? gracePeriod + kRelaxedExtraHover : gracePeriod; }

    /// The names the settings go by in settings.json and in the headless `setting` command.
    static constexpr std::string_view kNames[] = {"effectsVolume", "textSize", "reducedMotion", "relaxed"};
    /// Sets the setting `name` from its written form ("0" … "100"; "normal" or "large"; "on" or
    /// "off"). An error message, and nothing changed, for an unknown name or value.
    std::optional<std::string> set(std::string_view name, std::string_view value);
    /// The written form of the setting `name` (as `set` takes it); empty for an unknown name.
    std::string valueOf(std::string_view name) const;

    bool operator==(const PlayerSettings&) const = default;
};

}  // namespace nestovo::services
