#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MainQueue.h"

namespace nestovo::services {

/// An error from the game services, with a text for the player's language.
struct ServiceError {
    std::string localizedDescription;
};

using ReportCompletion = std::function<void(const std::optional<ServiceError>& error)>;

/// One achievement report.
struct Achievement {
    std::string identifier;
    double percentComplete = 0.0;
    bool showsCompletionBanner = false;
};

class GameServicesRecord;
class GameServicesStore;
class Localization;
class LocalPlayer;

/// Our local stand-in for the platform's game-services network. Reports are asynchronous: the
/// completion runs on the main thread a frame later (through the main queue). Main thread only.
class GameServices {
public:
    /// Everything given must outlive the services.
    GameServices(MainQueue& mainQueue, const LocalPlayer& player, GameServicesStore& store, const Localization& text)
        : mainQueue_(mainQueue), player_(player), store_(store), text_(text) {}
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    /// Reports are skipped while this is false; the sign-in handler sets it.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// The one leaderboard's identifier; empty until the root controller sets it.
    const std::string& leaderboardID() const { return leaderboardID_; }
    void setLeaderboardID(std::string id) { leaderboardID_ = std::move(id); }

    /// Submits a score for the local player to the given leaderboards.
    void submitScore(long long score, int context, const std::vector<std::string>& leaderboardIDs,
                     ReportCompletion completion);
    /// Reports achievements.
    void reportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion);

private:
    std::optional<ServiceError> errorText(const char* english) const;
    // Puts a report into the record with `add` (false: no room for it) and answers it. The game's
    // own entries (`own`) always have room: their answer does not wait for the record to be read.
    void keep(bool own, const ReportCompletion& completion, const std::function<bool(GameServicesRecord&)>& add);

    MainQueue& mainQueue_;
    const LocalPlayer& player_;
    GameServicesStore& store_;
    const Localization& text_;
    bool enabled_ = false;
    std::string leaderboardID_;
};

}  // namespace nestovo::services
