// Fuzzes the game-services record reader: any bytes must give a record (what could be read of
// it) without a crash, an abort or a runaway allocation; what was read must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/GameServicesRecord.h"

using nestovo::services::GameServicesRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto reading = GameServicesRecord::read(bytes);
    const GameServicesRecord& record = reading.record;
    if (record.achievements().size() > GameServicesRecord::kAchievementsKept ||
        record.scores().size() > GameServicesRecord::kScoresKept)
        __builtin_trap();
    for (const auto& achievement : record.achievements())
        if (!(achievement.percentComplete >= 0.0 && achievement.percentComplete <= 100.0)) __builtin_trap();
    const auto again = GameServicesRecord::read(record.toJson().dump());
    if (!again.ours || !again.complete || again.record.achievements() != record.achievements() ||
        again.record.scores() != record.scores())
        __builtin_trap();
    for (const auto& score : record.scores())
        if (again.record.bestScore(score.leaderboardID) != record.bestScore(score.leaderboardID)) __builtin_trap();
    return 0;
}
