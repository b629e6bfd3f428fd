#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nestovo::services {

/// An error from the game services, with a text for the player's language.
struct ServiceError {
    std::string localizedDescription;
};

using ReportCompletion = std::function<void(const std::optional<ServiceError>& error)>;

/// Program-wide values, main thread only.
/// Reports are skipped while this is false; the sign-in handler sets it.
bool gameCenterEnabled();
void setGameCenterEnabled(bool enabled);
/// The one leaderboard's identifier; empty until the root controller sets it.
const std::string& leaderboardID();
void setLeaderboardID(std::string id);

/// One achievement report.
struct Achievement {
    std::string identifier;
    double percentComplete = 0.0;
    bool showsCompletionBanner = false;
};

/// Our local stand-in for the platform's game-services network. Reports are asynchronous: the
/// completion runs on the main thread a frame later (through MainQueue).
class GameServices {
public:
    /// Submits a score for the local player to the given leaderboards.
    static void submitScore(long long score, int context, const std::vector<std::string>& leaderboardIDs,
                            ReportCompletion completion);
    /// Reports achievements.
    static void reportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion);
};

}  // namespace nestovo::services
