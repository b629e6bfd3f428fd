#include "platform/services/PlayerSettings.h"

#include <charconv>
#include <iterator>

namespace nestovo::services {

namespace {

// What a row takes, as its error message says it after the setting's name.
std::string expected(const SettingRow& row) {
    if (row.kind == SettingKind::Percent)
        return "expected a percentage from " + std::to_string(row.low) + " to " + std::to_string(row.high);
    if (row.kind == SettingKind::Switch) return "expected on or off";
    return "expected " + std::string(row.words[0]) + " or " + std::string(row.words[1]);
}

}  // namespace

const SettingRow* settingRow(std::string_view name) {
    for (const SettingRow& row : kSettingRows)
        if (row.name == name) return &row;
    return nullptr;
}

std::string settingNames(std::string_view conjunction) {
    std::string names;
    const std::size_t count = std::size(kSettingRows);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 1 == count && count > 1) {
            names.append(" ").append(conjunction).append(" ");
        } else if (i > 0) {
            names.append(", ");
        }
        names.append(kSettingRows[i].name);
    }
    return names;
}

int settingValue(const SettingRow& row, const PlayerSettings& settings) {
    return row.kind == SettingKind::Percent ? settings.*row.number : static_cast<int>(settings.*row.flag);
}

std::optional<std::string> PlayerSettings::set(std::string_view name, std::string_view value) {
    const SettingRow* row = settingRow(name);
    if (!row) return "unknown setting " + std::string(name) + ": expected " + settingNames("or");
    if (row->kind == SettingKind::Percent) {
        int number = row->low - 1;
        const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (failure != std::errc() || end != value.data() + value.size() || number < row->low || number > row->high)
            return std::string(name) + ": " + expected(*row);
        this->*row->number = number;
        return std::nullopt;
    }
    if (value != row->words[0] && value != row->words[1]) return std::string(name) + ": " + expected(*row);
    this->*row->flag = value == row->words[1];
    return std::nullopt;
}

std::string PlayerSettings::valueOf(std::string_view name) const {
    const SettingRow* row = settingRow(name);
    if (!row) return {};
    const int value = settingValue(*row, *this);
    return row->kind == SettingKind::Percent ? std::to_string(value) : std::string(row->words[value]);
}

}  // namespace nestovo::services
