#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace nestovo::services {

/// One achievement as the services hold it.
struct RecordedAchievement {
    std::string identifier;
    double percentComplete = 0.0;
    friend bool operator==(const RecordedAchievement&, const RecordedAchievement&) = default;
};

/// One accepted score submission.
struct RecordedScore {
    std::string leaderboardID;
    long long score = 0;
    int context = 0;
    friend bool operator==(const RecordedScore&, const RecordedScore&) = default;
};

/// What the local game services have accepted: achievements (each once, with its best progress)
/// and scores. Kept as JSON in the documents directory, written atomically.
class GameServicesRecord {
public:
    /// The record's file name inside the documents directory.
    static constexpr const char* kFileName = "gameservices.json";
    /// Scores kept; older submissions are dropped (the best score stays known).
    static constexpr std::size_t kScoresKept = 1000;

    /// The record file in the documents directory.
    static std::filesystem::path defaultPath();
    /// Reads a record; an absent file is an empty record, an unreadable or malformed one is an
    /// empty record after one console line.
    static GameServicesRecord load(const std::filesystem::path& file);
    /// Reads the record at `defaultPath()`.
    static GameServicesRecord loadDefault() { return load(defaultPath()); }
    /// Writes atomically; false when the file could not be written.
    bool save(const std::filesystem::path& file) const;

    /// Records an achievement report: a new identifier is appended, a known one keeps its
    /// highest percentage.
    void addAchievement(const std::string& identifier, double percentComplete);
    /// Records a score submission.
    void addScore(const std::string& leaderboardID, long long score, int context);

    const std::vector<RecordedAchievement>& achievements() const { return achievements_; }
    const std::vector<RecordedScore>& scores() const { return scores_; }
    /// True when the achievement has been reported complete (100 %).
    bool isEarned(const std::string& identifier) const;
    /// The best score on a leaderboard, if any was accepted.
    std::optional<long long> bestScore(const std::string& leaderboardID) const;

    /// The file's document.
    nlohmann::json toJson() const;
    /// Reads a document; false when it is malformed.
    static bool fromJson(const nlohmann::json& document, GameServicesRecord& out);

private:
    std::vector<RecordedAchievement> achievements_;
    std::vector<RecordedScore> scores_;
    std::vector<RecordedScore> best_;  // one per leaderboard, survives the trimming of scores_
};

}  // namespace nestovo::services
