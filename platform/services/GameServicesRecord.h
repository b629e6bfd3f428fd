#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentFiles.h"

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

/// The scores of `now` that `before` did not have, oldest first: `now` is `before` with scores
/// added at its end, and, once the record is full, as many of its oldest pushed out.
std::vector<long long> scoresAdded(const std::vector<RecordedScore>& before, const std::vector<RecordedScore>& now);

struct GameServicesRecordReading;
struct GameServicesRecordFile;

/// The identifiers the game itself reports. Its entries are read before any other and written
/// first, and the limits on how many entries a record keeps never refuse them: a record full of
/// other games' entries cannot push out the game's own.
struct OwnIdentifiers {
    std::set<std::string> achievements;
    std::set<std::string> leaderboards;
};

/// What the local game services have accepted: achievements (each once, with its best progress)
/// and scores. Kept as JSON in the documents directory, written atomically.
class GameServicesRecord {
public:
    /// The record's file name inside the documents directory.
    static constexpr const char* kFileName = "gameservices.json";
    /// Scores kept; older submissions are dropped (the best score stays known).
    static constexpr std::size_t kScoresKept = 1000;
    /// Distinct achievements and leaderboards kept; further ones are refused. The game has nine
    /// achievements and one leaderboard: these only bound what a foreign file can make us hold.
    static constexpr std::size_t kAchievementsKept = 10000;
    static constexpr std::size_t kLeaderboardsKept = 10000;
    /// A record file larger than this is not read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
    /// JSON values a record file may hold in all.
    static constexpr std::size_t kMaxValues = 200000;

    /// The record file in a documents directory.
    static std::filesystem::path pathIn(const std::filesystem::path& documentsDirectory) {
        return documentsDirectory / kFileName;
    }

    /// Reads a record's bytes, keeping every entry that can be read, the game's own (`own`) first,
    /// and the members it does not know, to write them back. Never throws.
    static GameServicesRecordReading read(const std::string& bytes,
                                          std::shared_ptr<const OwnIdentifiers> own = nullptr);

    /// Reads the record file: an absent file is an empty record, silently. Otherwise it keeps
    /// what can be read, with one console line when that is not everything, and remembers the
    /// file in `damaged` so that the first write moves it aside first.
    static GameServicesRecord load(const std::filesystem::path& file, DamagedFiles& damaged,
                                   std::shared_ptr<const OwnIdentifiers> own = nullptr);
    /// `load` in two halves: reading and parsing the file, which touches nothing else and may run
    /// on any thread, then (on the main thread) the console line and the damage mark.
    static GameServicesRecordFile readFile(const std::filesystem::path& file,
                                           std::shared_ptr<const OwnIdentifiers> own = nullptr);
    static GameServicesRecord settle(const std::filesystem::path& file, GameServicesRecordFile read,
                                     DamagedFiles& damaged, std::shared_ptr<const OwnIdentifiers> own = nullptr);
    /// Writes atomically, at once; false when the file could not be written.
    bool save(const std::filesystem::path& file) const;

    /// Records an achievement report: a new identifier is appended, a known one keeps its
    /// highest percentage. False when the record already holds `kAchievementsKept` others and
    /// the identifier is not one of the game's own.
    bool addAchievement(const std::string& identifier, double percentComplete);
    /// Records a score submission. False when it is a new leaderboard past `kLeaderboardsKept`
    /// that is not the game's own.
    bool addScore(const std::string& leaderboardID, long long score, int context);

    const std::vector<RecordedAchievement>& achievements() const { return achievements_; }
    const std::vector<RecordedScore>& scores() const { return scores_; }
    /// True when the achievement has been reported complete (100 %).
    bool isEarned(const std::string& identifier) const;
    /// The best score on a leaderboard, if any was accepted.
    std::optional<long long> bestScore(const std::string& leaderboardID) const;

    /// The file's document: the game's own entries first, then the others, then the members of
    /// the file this version does not know, as they were.
    nlohmann::json toJson() const;

private:
    /// The best-score half of addScore: the leaderboard's best, without a submission in `scores_`.
    bool keepBest(const std::string& leaderboardID, long long score, int context);
    bool isOwnAchievement(const std::string& identifier) const { return own_ && own_->achievements.count(identifier); }
    bool isOwnLeaderboard(const std::string& identifier) const { return own_ && own_->leaderboards.count(identifier); }

    std::shared_ptr<const OwnIdentifiers> own_;
    std::shared_ptr<const nlohmann::json> unknownMembers_;  // an object; shared, as it never changes
    std::vector<RecordedAchievement> achievements_;
    std::vector<RecordedScore> scores_;
    std::vector<RecordedScore> best_;  // one per leaderboard, survives the trimming of scores_
    // Where each identifier stands in achievements_ and each leaderboard in best_: a foreign
    // record may name thousands, and every report looks one up.
    std::unordered_map<std::string, std::size_t> achievementIndex_;
    std::unordered_map<std::string, std::size_t> bestIndex_;
};

/// What reading a record's bytes gave.
struct GameServicesRecordReading {
    GameServicesRecord record;
    /// The bytes are a record of ours (something could be read, even if not all).
    bool ours = false;
    /// Everything in them was read; false when entries were left out (damaged, of another
    /// version, over a limit).
    bool complete = false;
};

/// A record file as read and parsed, before anything is said or marked about it.
struct GameServicesRecordFile {
    FileReadStatus status = FileReadStatus::Missing;
    GameServicesRecordReading reading;  // when status is Read

    /// Absent, or read whole as a record of ours: settling it says nothing and moves nothing
    /// aside, and a write may replace it at once.
    bool intact() const {
        return status == FileReadStatus::Missing ||
               (status == FileReadStatus::Read && reading.ours && reading.complete);
    }
};

}  // namespace nestovo::services
