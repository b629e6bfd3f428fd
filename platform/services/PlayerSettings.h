#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nestovo::services {

/// What the player chose on the settings card: how loud the sound effects are, how large the
/// text is, whether things on screen move, and whether eggs hover longer. The defaults are the
/// game as designed. The shell keeps one and hands it to the scenes through the services hub.
///
/// Each setting is a field here and a row of `kSettingRows` below; everything else that names the
/// settings (the card, settings.json, recordings, the headless `setting` and `settings` answers,
/// the fuzz targets) reads the table.
struct PlayerSettings {
    /// Sound effects volume in percent, 0 … 100 (the card steps it by its row's `step`).
    int effectsVolume = 100;
    /// Every label and overlay text drawn `kLargeTextScale` times its size, each within its box.
    bool largeText = false;
    /// No falling leaves, snow, motes, rain streaks or sparkles; clouds fade in place.
    bool reducedMotion = false;
    /// Eggs and decoys hover `kRelaxedExtraHover` seconds longer before they fall.
    bool relaxed = false;

    static constexpr double kLargeTextScale = 1.3;
    static constexpr double kRelaxedExtraHover = 3.0;

    double textScale() const { return largeText ? kLargeTextScale : 1.0; }
    /// Seconds a launched egg or decoy hovers, given the level's grace period.
    double hoverSeconds(double gracePeriod) const { return relaxed ? gracePeriod + kRelaxedExtraHover : gracePeriod; }

    /// Sets the setting `name` from its written form ("0" … "100"; "normal" or "large"; "on" or
    /// "off"). An error message, and nothing changed, for an unknown name or value.
    std::optional<std::string> set(std::string_view name, std::string_view value);
    /// The written form of the setting `name` (as `set` takes it); empty for an unknown name.
    std::string valueOf(std::string_view name) const;

    bool operator==(const PlayerSettings&) const = default;
};

/// How a setting is held, written and changed.
enum class SettingKind {
    /// A whole number from `low` to `high`, written as digits; a number in settings.json and in
    /// the `settings` answer; a - and a + button either side of its value on the card.
    Percent,
    /// A flag written "off" or "on"; true or false in settings.json; one button on the card.
    Switch,
    /// A flag written as one of two words (`words`, off then on); that word in settings.json;
    /// one button on the card.
    Choice,
};

/// One setting: what it is called, what it holds, and how the card shows it. A row is all a new
/// setting needs besides its field (and the translations of its texts).
struct SettingRow {
    /// Its name in settings.json, in recordings and in the headless `setting` command.
    std::string_view name;
    SettingKind kind = SettingKind::Switch;
    /// Where it is kept (`number` for a Percent, `flag` for the others).
    int PlayerSettings::*number = nullptr;
    bool PlayerSettings::*flag = nullptr;
    /// The card's nodes: NODELabel for its name, and NODE (a button) or NODEDown, NODEValue and
    /// NODEUp (a Percent). Automation taps these names.
    std::string_view node;
    /// The card's name for it, in English (the catalogues translate it).
    const char* label = "";
    /// Lines the card shows under the rows to explain it, in English, one per '\n'; empty: none.
    std::string_view help;
    /// A Percent's range and the card's step.
    int low = 0;
    int high = 100;
    int step = 10;
    /// The written forms of a flag, off then on, and the card's words for them.
    std::array<std::string_view, 2> words{"off", "on"};
    std::array<const char*, 2> shown{"Off", "On"};
};

/// A row of `kind` with what every row has: its name, the card's node prefix, label and help.
constexpr SettingRow settingRowOf(SettingKind kind, std::string_view name, std::string_view node, const char* label,
                                  std::string_view help) {
    SettingRow row;
    row.kind = kind;
    row.name = name;
    row.node = node;
    row.label = label;
    row.help = help;
    return row;
}
/// A row for a whole number from 0 to 100 the card steps by ten.
constexpr SettingRow percentRow(std::string_view name, int PlayerSettings::*number, std::string_view node,
                                const char* label, std::string_view help = {}) {
    SettingRow row = settingRowOf(SettingKind::Percent, name, node, label, help);
    row.number = number;
    return row;
}
/// A row for a flag written "on" or "off".
constexpr SettingRow switchRow(std::string_view name, bool PlayerSettings::*flag, std::string_view node,
                               const char* label, std::string_view help = {}) {
    SettingRow row = settingRowOf(SettingKind::Switch, name, node, label, help);
    row.flag = flag;
    return row;
}
/// A row for a flag written as one of two words, off then on (`shown` on the card).
constexpr SettingRow choiceRow(std::string_view name, bool PlayerSettings::*flag, std::string_view node,
                               const char* label, std::array<std::string_view, 2> words,
                               std::array<const char*, 2> shown, std::string_view help = {}) {
    SettingRow row = switchRow(name, flag, node, label, help);
    row.kind = SettingKind::Choice;
    row.words = words;
    row.shown = shown;
    return row;
}

/// Every setting, in the card's order. A recording names each of them; one made before a setting
/// existed leaves it out, and a replay gives it its default, as the game had then.
inline constexpr SettingRow kSettingRows[] = {
    percentRow("effectsVolume", &PlayerSettings::effectsVolume, "Volume", "Sound effects"),
    choiceRow("textSize", &PlayerSettings::largeText, "TextSize", "Text size", {"normal", "large"},
              {"Normal", "Large"}),
    switchRow("reducedMotion", &PlayerSettings::reducedMotion, "ReducedMotion", "Reduced motion"),
    switchRow("relaxed", &PlayerSettings::relaxed, "Relaxed", "Relaxed mode",
              "Relaxed mode: eggs hover longer\nScores and achievements still count"),
};

/// The row of the setting `name`; null for a name the game does not know.
const SettingRow* settingRow(std::string_view name);
/// Every setting's name, in the table's order, as a sentence ends a list: "a, b, c and d" (or
/// "or d" with `conjunction` "or").
std::string settingNames(std::string_view conjunction = "and");
/// A Percent's value, or whether a flag is on, as a number (0 or 1 for a flag).
int settingValue(const SettingRow& row, const PlayerSettings& settings);

}  // namespace nestovo::services
