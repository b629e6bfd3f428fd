#include "platform/services/GameServices.h"

#include <utility>

#include "platform/core/MainQueue.h"
#include "platform/services/GameServicesRecord.h"
#include "platform/services/LocalPlayer.h"
#include "platform/services/Localization.h"

namespace nestovo::services {

namespace {

bool& enabledFlag() {
    static bool enabled = false;
    return enabled;
}

std::string& leaderboardIdentifier() {
    static std::string id;
    return id;
}

void finish(const ReportCompletion& completion, std::optional<ServiceError> error) {
    if (completion) completion(error);
}

std::optional<ServiceError> errorText(const char* english) { return ServiceError{localized(english)}; }

}  // namespace

bool gameCenterEnabled() { return enabledFlag(); }
void setGameCenterEnabled(bool enabled) { enabledFlag() = enabled; }
const std::string& leaderboardID() { return leaderboardIdentifier(); }
void setLeaderboardID(std::string id) { leaderboardIdentifier() = std::move(id); }

// Both reports are answered a frame later on the main queue, as a network service would answer.
// The record is read and written at that moment, so a report always lands on the latest file.
void GameServices::submitScore(long long score, int context, const std::vector<std::string>& leaderboardIDs,
                               ReportCompletion completion) {
    MainQueue::post([score, context, leaderboardIDs, completion = std::move(completion)] {
        if (!LocalPlayer::local().authenticated()) return finish(completion, errorText(errors::kNotSignedIn));
        if (leaderboardIDs.empty()) return finish(completion, errorText(errors::kNoLeaderboard));
        for (const auto& id : leaderboardIDs)
            if (id.empty()) return finish(completion, errorText(errors::kNoLeaderboard));

        const auto file = GameServicesRecord::defaultPath();
        GameServicesRecord record = GameServicesRecord::load(file);
        for (const auto& id : leaderboardIDs) record.addScore(id, score, context);
        if (!record.save(file)) return finish(completion, errorText(errors::kNotSaved));
        finish(completion, std::nullopt);
    });
}

void GameServices::reportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion) {
    MainQueue::post([achievements, completion = std::move(completion)] {
        if (!LocalPlayer::local().authenticated()) return finish(completion, errorText(errors::kNotSignedIn));
        for (const auto& achievement : achievements)
            if (achievement.identifier.empty()) return finish(completion, errorText(errors::kNoAchievement));
        if (achievements.empty()) return finish(completion, std::nullopt);

        const auto file = GameServicesRecord::defaultPath();
        GameServicesRecord record = GameServicesRecord::load(file);
        for (const auto& achievement : achievements)
            record.addAchievement(achievement.identifier, achievement.percentComplete);
        if (!record.save(file)) return finish(completion, errorText(errors::kNotSaved));
        finish(completion, std::nullopt);
    });
}

}  // namespace nestovo::services
