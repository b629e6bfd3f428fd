#include "platform/services/GameServices.h"

#include <algorithm>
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

void GameServices::keep(bool own, const ReportCompletion& completion,
                        const std::function<bool(GameServicesRecord&)>& add) {
    if (own) {
        store_.updateSoon([add](GameServicesRecord& record) { add(record); });
        return finish(completion, std::nullopt);
    }
    bool kept = true;
    store_.update([&](GameServicesRecord& record) { kept = add(record); });
    finish(completion, kept ? std::nullopt : errorText(errors::kNotSaved));
}

// Both reports are answered a frame later on the main queue, as a network service would answer.
// A report is accepted once it is in the record in memory; the disk follows off the frame, and a
// record that cannot be written keeps what it accepted for the next write. Only a report the
// record has no room for (a foreign file full of other leaderboards) is refused. The game's own
// entries always have room, so their answer needs no record: they do not wait for it to be read.
void GameServices::submitScore(long long score, int context, const std::vector<std::string>& leaderboardIDs,
                               ReportCompletion completion) {
    mainQueue_.post([this, score, context, leaderboardIDs, completion = std::move(completion)] {
        if (!player_.authenticated()) return finish(completion, errorText(errors::kNotSignedIn));
        if (leaderboardIDs.empty()) return finish(completion, errorText(errors::kNoLeaderboard));
        for (const auto& id : leaderboardIDs)
            if (id.empty()) return finish(completion, errorText(errors::kNoLeaderboard));

        const bool own = std::all_of(leaderboardIDs.begin(), leaderboardIDs.end(),
                                     [this](const std::string& id) { return store_.isOwnLeaderboard(id); });
        keep(own, completion, [leaderboardIDs, score, context](GameServicesRecord& record) {
            bool kept = true;
            for (const auto& id : leaderboardIDs) kept = record.addScore(id, score, context) && kept;
            return kept;
        });
    });
}

void GameServices::reportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion) {
    mainQueue_.post([this, achievements, completion = std::move(completion)] {
        if (!player_.authenticated()) return finish(completion, errorText(errors::kNotSignedIn));
        for (const auto& achievement : achievements)
            if (achievement.identifier.empty()) return finish(completion, errorText(errors::kNoAchievement));
        if (achievements.empty()) return finish(completion, std::nullopt);

        const bool own = std::all_of(achievements.begin(), achievements.end(), [this](const Achievement& achievement) {
            return store_.isOwnAchievement(achievement.identifier);
        });
        keep(own, completion, [achievements](GameServicesRecord& record) {
            bool kept = true;
            for (const auto& achievement : achievements)
                kept = record.addAchievement(achievement.identifier, achievement.percentComplete) && kept;
            return kept;
        });
    });
}

}  // namespace nestovo::services
