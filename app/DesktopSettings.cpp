#include "app/DesktopSettings.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/JsonIntegers.h"
#include "platform/core/Console.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/Documents.h"

namespace nestovo::app {

namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;
// Far beyond any arrangement of screens, but small enough to keep the window manager sane.
constexpr int kFarthestPosition = 100000;

std::filesystem::path configHome() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        std::filesystem::path base(config);
        if (base.is_absolute()) return base;
    }
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
    return std::filesystem::current_path() / ".config";
}

bool isSide(const nlohmann::json& value) { return isWholeWithin(value, kSmallestSide, kLargestSide); }

bool isPosition(const nlohmann::json& value) { return isWholeWithin(value, -kFarthestPosition, kFarthestPosition); }

// The player's settings kept in `document`, each in the form the headless `setting` command
// takes (the volume as a number); false when one present is not a value it can take.
bool readPlayerSettings(const nlohmann::json& document, services::PlayerSettings& player) {
    for (const services::SettingRow& row : services::kSettingRows) {
        const std::string key(row.name);
        if (!document.contains(key)) continue;
        const nlohmann::json& value = document[key];
        std::string written;
        if (value.is_number_integer())
            written = std::to_string(value.get<long long>());
        else if (value.is_string())
            written = value.get<std::string>();
        else if (value.is_boolean())
            written = value.get<bool>() ? "on" : "off";
        else
            return false;
        if (player.set(row.name, written)) return false;
    }
    return true;
}

// A player's setting as settings.json keeps it: a Percent as a number, a Switch as true or false,
// a Choice as its word.
nlohmann::ordered_json playerField(const services::SettingRow& row, const services::PlayerSettings& player) {
    const int value = services::settingValue(row, player);
    switch (row.kind) {
        case services::SettingKind::Percent: return value;
        case services::SettingKind::Switch: return value != 0;
        case services::SettingKind::Choice: return std::string(row.words[value]);
    }
    return nullptr;
}

// The settings in `document`, or nothing when any field present is of the wrong kind or range.
std::optional<DesktopSettings> fromDocument(const nlohmann::json& document) {
    if (!document.is_object()) return std::nullopt;
    DesktopSettings settings;
    if (document.contains("window")) {
        const nlohmann::json& window = document["window"];
        if (!window.is_object()) return std::nullopt;
        if (window.contains("size")) {
            const nlohmann::json& size = window["size"];
            if (!size.is_array() || size.size() != 2 || !isSide(size[0]) || !isSide(size[1])) return std::nullopt;
            settings.width = size[0].get<int>();
            settings.height = size[1].get<int>();
        }
        if (window.contains("position")) {
            const nlohmann::json& position = window["position"];
            if (!position.is_array() || position.size() != 2 || !isPosition(position[0]) || !isPosition(position[1]))
                return std::nullopt;
            settings.x = position[0].get<int>();
            settings.y = position[1].get<int>();
        }
    }
    for (auto [key, field] : {std::pair{"fullscreen", &settings.fullscreen}, std::pair{"muted", &settings.muted}}) {
        if (!document.contains(key)) continue;
        if (!document[key].is_boolean()) return std::nullopt;
        *field = document[key].get<bool>();
    }
    if (document.contains("board")) {
        if (!document["board"].is_string() || document["board"].get_ref<const std::string&>().size() > 2048)
            return std::nullopt;
        settings.board = document["board"].get<std::string>();
    }
    if (!readPlayerSettings(document, settings.player)) return std::nullopt;
    return settings;
}

}  // namespace

std::filesystem::path DesktopSettings::defaultPath() { return configHome() / "nestovo" / "settings.json"; }

std::optional<DesktopSettings> DesktopSettings::parse(std::string_view text) {
    return fromDocument(nlohmann::json::parse(text, nullptr, false));
}

DesktopSettings DesktopSettings::load(const std::filesystem::path& path) {
    // Read as the save file is read: a folder, a FIFO or a device in its place is never opened
    // for reading, nor a file larger than any settings could be.
    services::FileRead read = services::readDocumentFile(path, kLargestFileBytes);
    if (read.status == services::FileReadStatus::Missing) return {};
    std::optional<DesktopSettings> settings;
    if (read.status == services::FileReadStatus::Read) settings = parse(read.bytes);
    if (settings) return *settings;
    // Kept beside, so that the settings written at the end of this run do not replace what the
    // player had (and a folder in the way does not stop them being written).
    std::string reason;
    const auto aside = services::setAside(path, &reason);
    Console::line("Settings file damaged, using the defaults: " + path.string() +
                  (aside ? "; kept it as " + aside->filename().string() : "; could not keep it aside: " + reason));
    return {};
}

bool DesktopSettings::save(const std::filesystem::path& path) const {
    nlohmann::ordered_json window = {{"size", {width, height}}};
    if (x && y) window["position"] = {*x, *y};
    nlohmann::ordered_json document = {{"window", window}, {"fullscreen", fullscreen}, {"muted", muted}};
    for (const services::SettingRow& row : services::kSettingRows)
        document[std::string(row.name)] = playerField(row, player);
    if (!board.empty()) document["board"] = board;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!services::writeFileAtomically(path, document.dump(2) + "\n")) {
        Console::line("Settings could not be written: " + path.string());
        return false;
    }
    return true;
}

}  // namespace nestovo::app
