#include "platform/services/GameServices.h"

#include <utility>

#include "platform/core/MainQueue.h"
#include "platform/services/GameServicesStore.h"
#include "platform/services/LocalPlayer.h"
#include "platform/services/Localization.h"

namespace nestovo::services {

namespace {

void finish(const ReportCompletion& completion, std::optional<ServiceError> error) {
    if (completion) completion(error);
}

}  // namespace

std::optional<ServiceError> GameServices::errorText(const char* english) const {
    return ServiceError{text_.localized(english)};
}

// Both reports are answered a frame later on the main queue, as a network service would answer.
// A report is accepted once it is in the record in memory; the disk follows off the frame, and a
// record that cannot be written keeps what it accepted for the next write. Only a report the
// record has no room for (a foreign file full of other leaderboards) is refused.
void GameServices::submitScore(long long score, int context, const std::vector<std::string>& leaderboardIDs,
                               ReportCompletion completion) {
    mainQueue_.post([this, score, context, leaderboardIDs, completion = std::move(completion)] {
        if (!player_.authenticated()) return finish(completion, errorText(errors::kNotSignedIn));
        if (leaderboardIDs.empty()) return finish(completion, errorText(errors::kNoLeaderboard));
        for (const auto& id : leaderboardIDs)
            if (id.empty()) return finish(completion, errorText(errors::kNoLeaderboard));

        bool kept = true;
        store_.update([&](GameServicesRecord& record) {
            for (const auto& id : leaderboardIDs) kept = record.addScore(id, score, context) && kept;
        });
        finish(completion, kept ? std::nullopt : errorText(errors::kNotSaved));
    });
}

void GameServices::reportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion) {
    mainQueue_.post([this, achievements, completion = std::move(completion)] {
        if (!player_.authenticated()) return finish(completion, errorText(errors::kNotSignedIn));
        for (const auto& achievement : achievements)
            if (achievement.identifier.empty()) return finish(completion, errorText(errors::kNoAchievement));
        if (achievements.empty()) return finish(completion, std::nullopt);

        bool kept = true;
        store_.update([&](GameServicesRecord& record) {
            for (const auto& achievement : achievements)
                kept = record.addAchievement(achievement.identifier, achievement.percentComplete) && kept;
        });
        finish(completion, kept ? std::nullopt : errorText(errors::kNotSaved));
    });
}

}  // namespace nestovo::services
