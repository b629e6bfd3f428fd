// Fuzzes the recording reader: any bytes must give a checked recording or one error line, never a
// crash, an abort on a wrong type or a touch the game cannot take.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/automation/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const auto replay = nestovo::app::Replay::read(in, "fuzz.jsonl", error);
    if (!replay) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (replay->events.size() > nestovo::app::Replay::kMostEvents) __builtin_trap();
    std::uint64_t frame = 0;
    for (const auto& event : replay->events) {
        // An event is touches or a change of settings, never both, never neither.
        if (event.frame < frame || event.touches.empty() != event.settings.has_value() ||
            event.touches.size() > nestovo::app::Replay::kMostTouchesPerEvent)
            __builtin_trap();
        frame = event.frame;
        for (const auto& [id, at] : event.touches)
            if (!(std::fabs(at.x) <= nestovo::scene::kTouchCoordinateLimit) ||
                !(std::fabs(at.y) <= nestovo::scene::kTouchCoordinateLimit))
                __builtin_trap();
    }
    if (replay->endFrame < frame) __builtin_trap();
    // Settings read back are settings the game can take: their written forms read again.
    const auto checkSettings = [](const nestovo::services::PlayerSettings& settings) {
        nestovo::services::PlayerSettings again;
        for (const nestovo::services::SettingRow& row : nestovo::services::kSettingRows)
            if (again.set(row.name, settings.valueOf(row.name))) __builtin_trap();
        if (!(again == settings)) __builtin_trap();
    };
    if (replay->settings) checkSettings(*replay->settings);
    for (const auto& event : replay->events)
        if (event.settings) checkSettings(*event.settings);
    // The options a good header gives must be usable as they are.
    const nestovo::app::Options options = replay->applyTo({});
    if (options.device != "phone" && options.device != "pad") __builtin_trap();
    return 0;
}
