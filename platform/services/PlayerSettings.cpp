/*
 * Converts the settings between their fields and their written forms. set checks a value
 * completely before assigning it, and valueOf writes what set accepts, so a value survives the
 * round trip.
 */
#include "platform/services/PlayerSettings.h"

#include <charconv>

namespace nestovo::services {

namespace {

std::optional<bool> onOff(std::string_view value) {
    if (value == "on") return true;
    if (value == "off") return false;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PlayerSettings::set(std::string_view name, std::string_view value) {
    if (name == "effectsVolume") {
        int percent = -1;
        const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), percent);
        // from_chars stops at the first character it cannot use, so the end must be compared too:
        // "50%" parses as 50 but is refused. Empty text and numbers too large for int come back as
        // a failure, while "-5" parses and falls to the range check.
        if (failure != std::errc() || end != value.data() + value.size() || percent < 0 || percent > 100)
            return "effectsVolume: expected a percentage from 0 to 100";
        effectsVolume = percent;
    } else if (name == "textSize") {
        if (value != "normal" && value != "large") return "textSize: expected normal or large";
        largeText = value == "large";
    } else if (name == "reducedMotion" || name == "relaxed") {
        const auto flag = onOff(value);
        if (!flag) return std::string(name) + ": expected on or off";
        (name == "relaxed" ? relaxed : reducedMotion) = *flag;
    } else {
        return "unknown setting " + std::string(name) + ": expected effectsVolume, textSize, reducedMotion or relaxed";
    }
    return std::nullopt;
}

std::string PlayerSettings::valueOf(std::string_view name) const {
    if (name == "effectsVolume") return std::to_string(effectsVolume);
    if (name == "textSize") return largeText ? "large" : "normal";
    if (name == "reducedMotion") return reducedMotion ? "on" : "off";
    if (name == "relaxed") return relaxed ? "on" : "off";
    // No setting has an empty written form, so an empty result can only mean an unknown name.
    return {};
}

}  // namespace nestovo::services
