// Fuzzes the window settings reader: any bytes must give settings within their ranges or none,
// never a crash, an abort on a wrong type, or a number wrapped into range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/DesktopSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto settings =
        nestovo::app::DesktopSettings::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!settings) return 0;
    if (settings->width < 64 || settings->width > 16384 || settings->height < 64 || settings->height > 16384)
        __builtin_trap();
    if (settings->x.has_value() != settings->y.has_value()) __builtin_trap();
    for (const auto& coordinate : {settings->x, settings->y})
        if (coordinate && (*coordinate < -100000 || *coordinate > 100000)) __builtin_trap();
    // The player's settings read are settings the game can take: their written forms read again.
    nestovo::services::PlayerSettings again;
    for (const nestovo::services::SettingRow& row : nestovo::services::kSettingRows)
        if (again.set(row.name, settings->player.valueOf(row.name))) __builtin_trap();
    if (!(again == settings->player)) __builtin_trap();
    return 0;
}
