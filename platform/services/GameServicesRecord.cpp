#include "platform/services/GameServicesRecord.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/Documents.h"
#include "platform/services/JsonLimits.h"

namespace nestovo::services {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "nestovo-gameservices";
constexpr int kVersion = 1;
// Identifiers come from the file, which anyone can edit: keep them short and printable.
constexpr std::size_t kLongestIdentifier = 100;

bool isPlainIdentifier(const json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    // The length counts bytes, so accented letters use up more than one. Taking each byte as
    // unsigned lets UTF-8 bytes from 0x80 up pass; as signed values they would be negative and
    // fail the 0x20 test.
    return !text.empty() && text.size() <= kLongestIdentifier &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
}

// Null when the key is absent; a member whose value is JSON null still gives a pointer. The
// pointer leads into `object` and is good only while that lives unchanged.
const json* member(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A JSON integer that a long long holds: the parser keeps numbers above 2^63 - 1 as unsigned, and
// reading one of those as signed would turn 2^64 - 1 into -1.
std::optional<long long> longLongFrom(const json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<json::number_unsigned_t>();
        if (n > static_cast<json::number_unsigned_t>(LLONG_MAX)) return std::nullopt;
        return static_cast<long long>(n);
    }
    // `is_number_integer` is true for unsigned numbers too, so the range check above has to come
    // first. A number written as 5.0 is a float to the parser and is refused.
    if (value.is_number_integer()) return value.get<json::number_integer_t>();
    return std::nullopt;
}

// The percentage may be any number here; `addAchievement` brings it into range.
std::optional<RecordedAchievement> achievementFrom(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const json* identifier = member(entry, "identifier");
    const json* percent = member(entry, "percentComplete");
    if (!identifier || !isPlainIdentifier(*identifier) || !percent || !percent->is_number()) return std::nullopt;
    return RecordedAchievement{identifier->get<std::string>(), percent->get<double>()};
}

std::optional<RecordedScore> scoreFrom(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const json* leaderboard = member(entry, "leaderboard");
    const json* score = member(entry, "score");
    if (!leaderboard || !isPlainIdentifier(*leaderboard) || !score) return std::nullopt;
    const auto value = longLongFrom(*score);
    const json* contextMember = member(entry, "context");
    // A missing context counts as 0, but one that is present and no integer, or does not fit an
    // int, costs the whole entry: the cast below must not change its value.
    const auto context = contextMember ? longLongFrom(*contextMember) : std::optional<long long>(0);
    if (!value || !context || *context < INT_MIN || *context > INT_MAX) return std::nullopt;
    return RecordedScore{leaderboard->get<std::string>(), *value, static_cast<int>(*context)};
}

// Each entry of a list that `take` accepts, those `first` picks before the others; false when the
// list, or any entry, had to be left out.
template <typename Entry, typename Take, typename First>
bool readList(const json& document, const char* key, std::optional<Entry> (*from)(const json&), Take take,
              First first) {
    const json* list = member(document, key);
    // A missing list is simply empty and counts as complete; a member of another type does not.
    if (!list) return true;
    if (!list->is_array()) return false;
    std::vector<Entry> entries, later;
    bool all = true;
    for (const auto& item : *list) {
        auto entry = from(item);
        if (!entry) {
            all = false;
            continue;
        }
        (first(*entry) ? entries : later).push_back(std::move(*entry));
    }
    // Own entries go in first and use up part of the limit, leaving others only the rest. The
    // other way round, others could fill the list and the own ones, which are never refused, would
    // then push it past the limit.
    entries.insert(entries.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
    // `take` stands before `&& all` so that it runs for every entry; swapped, the first refusal
    // would stop the rest from being added.
    for (const auto& entry : entries) all = take(entry) && all;
    return all;
}

// Must name every member `toJson` writes. One left out would be kept as unknown on reading, and
// its old value would then overwrite the fresh one on saving.
constexpr const char* kKnownMembers[] = {"format", "version", "achievements", "scores", "best"};

}  // namespace

GameServicesRecordReading GameServicesRecord::read(const std::string& bytes,
                                                   std::shared_ptr<const OwnIdentifiers> own) {
    GameServicesRecordReading reading;
    if (!checkJsonSize(bytes, kMaxValues).fine()) return reading;
    const json document = json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return reading;
    const json* format = member(document, "format");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != kFormat) return reading;
    reading.ours = true;

    // Entries are read whatever the version says; one of another version is kept aside all the same.
    const json* version = member(document, "version");
    bool complete = version && version->is_number_integer() && longLongFrom(*version) == kVersion;

    GameServicesRecord& record = reading.record;
    record.own_ = std::move(own);
    const auto ownAchievement = [&](const RecordedAchievement& a) { return record.isOwnAchievement(a.identifier); };
    const auto ownScore = [&](const RecordedScore& s) { return record.isOwnLeaderboard(s.leaderboardID); };
    const auto takeScore = [&](const RecordedScore& s) { return record.addScore(s.leaderboardID, s.score, s.context); };
    complete = readList<RecordedAchievement>(
                   document, "achievements", achievementFrom,
                   [&](const RecordedAchievement& a) { return record.addAchievement(a.identifier, a.percentComplete); },
                   ownAchievement) &&
               complete;
    // The stored bests go first, so the best stays known even when the list of scores was trimmed.
    // They are bests only: the list of scores is the file's own (thousands of bests would otherwise
    // each push the oldest of a thousand scores out, to be thrown away after).
    const auto takeBest = [&](const RecordedScore& s) { return record.keepBest(s.leaderboardID, s.score, s.context); };
    complete = readList<RecordedScore>(document, "best", scoreFrom, takeBest, ownScore) && complete;
    // Scores keep their order: only the newest are kept, whoever's they are.
    complete =
        readList<RecordedScore>(document, "scores", scoreFrom, takeScore, [](const RecordedScore&) { return false; }) &&
        complete;
    // What a later version added is kept for it, untouched.
    json unknown = json::object();
    for (const auto& [key, value] : document.items())
        if (std::find(std::begin(kKnownMembers), std::end(kKnownMembers), key) == std::end(kKnownMembers))
            unknown[key] = value;
    if (!unknown.empty()) record.unknownMembers_ = std::make_shared<const json>(std::move(unknown));
    reading.complete = complete;
    return reading;
}

// Leaves the console and the damaged files alone; that is for `settle`. Unless the status is
// `Read`, the reading stays as constructed.
GameServicesRecordFile GameServicesRecord::readFile(const std::filesystem::path& file,
                                                    std::shared_ptr<const OwnIdentifiers> own) {
    FileRead bytes = readDocumentFile(file, kMaxFileBytes);
    GameServicesRecordFile read;
    read.status = bytes.status;
    if (bytes.status == FileReadStatus::Read) read.reading = GameServicesRecord::read(bytes.bytes, std::move(own));
    return read;
}

GameServicesRecord GameServicesRecord::settle(const std::filesystem::path& file, GameServicesRecordFile read,
                                              DamagedFiles& damaged, std::shared_ptr<const OwnIdentifiers> own) {
    if (read.status == FileReadStatus::Missing) {
        damaged.forget(file);
        GameServicesRecord empty;
        empty.own_ = std::move(own);
        return empty;
    }
    if (read.status != FileReadStatus::Read) {
        Console::line("Game services record unreadable; starting a new one");
        damaged.remember(file);
        GameServicesRecord empty;
        empty.own_ = std::move(own);
        return empty;
    }
    GameServicesRecordReading& reading = read.reading;
    if (!reading.ours) {
        Console::line("Game services record malformed; starting a new one");
        damaged.remember(file);
        // `read` returned before it set the identifiers, so the new record gets them here; in the
        // cases below it already has them.
        reading.record.own_ = std::move(own);
        return std::move(reading.record);
    }
    if (!reading.complete) {
        Console::line("Game services record partly malformed; keeping what could be read");
        damaged.remember(file);
    } else {
        damaged.forget(file);
    }
    return std::move(reading.record);
}

GameServicesRecord GameServicesRecord::load(const std::filesystem::path& file, DamagedFiles& damaged,
                                            std::shared_ptr<const OwnIdentifiers> own) {
    return settle(file, readFile(file, own), damaged, own);
}

bool GameServicesRecord::save(const std::filesystem::path& file) const {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    // A folder that could not be made shows up here as a failed write, hence the ignored error
    // above.
    return writeFileAtomically(file, toJson().dump());
}

bool GameServicesRecord::addAchievement(const std::string& identifier, double percentComplete) {
    // 130 becomes 100 and -5 becomes 0; infinity and NaN both become 0. A NaN must not get in: the
    // JSON library writes it as null, which `achievementFrom` refuses on the next load.
    const double percent = std::isfinite(percentComplete) ? std::clamp(percentComplete, 0.0, 100.0) : 0.0;
    if (const auto known = achievementIndex_.find(identifier); known != achievementIndex_.end()) {
        auto& achievement = achievements_[known->second];
        // Progress never goes back: 60 reported after 80 leaves 80. This works on a full list too,
        // since only new identifiers meet the limit below.
        achievement.percentComplete = std::max(achievement.percentComplete, percent);
        return true;
    }
    if (achievements_.size() >= kAchievementsKept && !isOwnAchievement(identifier)) return false;
    // The size before the append is the new entry's position, so the index is filled first.
    achievementIndex_.emplace(identifier, achievements_.size());
    achievements_.push_back({identifier, percent});
    return true;
}

bool GameServicesRecord::keepBest(const std::string& leaderboardID, long long score, int context) {
    const auto best = bestIndex_.find(leaderboardID);
    if (best == bestIndex_.end()) {
        if (best_.size() >= kLeaderboardsKept && !isOwnLeaderboard(leaderboardID)) return false;
        bestIndex_.emplace(leaderboardID, best_.size());
        best_.push_back({leaderboardID, score, context});
    } else if (score > best_[best->second].score) {
        best_[best->second] = {leaderboardID, score, context};
    }
    return true;
}

bool GameServicesRecord::addScore(const std::string& leaderboardID, long long score, int context) {
    if (!keepBest(leaderboardID, score, context)) return false;
    scores_.push_back({leaderboardID, score, context});
    if (scores_.size() > kScoresKept) scores_.erase(scores_.begin(), scores_.end() - kScoresKept);
    return true;
}

bool GameServicesRecord::isEarned(const std::string& identifier) const {
    const auto known = achievementIndex_.find(identifier);
    // The clamp in `addAchievement` makes 100 the highest value there is, so this means complete.
    return known != achievementIndex_.end() && achievements_[known->second].percentComplete >= 100.0;
}

std::optional<long long> GameServicesRecord::bestScore(const std::string& leaderboardID) const {
    const auto best = bestIndex_.find(leaderboardID);
    if (best == bestIndex_.end()) return std::nullopt;
    return best_[best->second].score;
}

json GameServicesRecord::toJson() const {
    // The game's own entries first: a reader that keeps only the first of too many keeps them.
    auto scoreList = [this](const std::vector<RecordedScore>& scores, bool ownFirst) {
        json list = json::array();
        // With `ownFirst`, pass 0 writes the own entries and pass 1 the others; without it only
        // pass 1 runs and writes all in their order, which for scores is their age.
        for (int pass = ownFirst ? 0 : 1; pass < 2; ++pass)
            for (const auto& s : scores)
                if (!ownFirst || (pass == 0) == isOwnLeaderboard(s.leaderboardID))
                    list.push_back({{"leaderboard", s.leaderboardID}, {"score", s.score}, {"context", s.context}});
        return list;
    };
    json achievements = json::array();
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& a : achievements_)
            if ((pass == 0) == isOwnAchievement(a.identifier))
                achievements.push_back({{"identifier", a.identifier}, {"percentComplete", a.percentComplete}});
    json document = {{"format", kFormat},
                     {"version", kVersion},
                     {"achievements", std::move(achievements)},
                     {"scores", scoreList(scores_, false)},
                     {"best", scoreList(best_, true)}};
    if (unknownMembers_)
        for (const auto& [key, value] : unknownMembers_->items()) document[key] = value;
    return document;
}

// The scores `now` has at its end beyond `before`, oldest first. A longer list gained the
// difference in length. At equal length the list was trimmed in front, so the smallest shift that
// lines the two up is sought: from 5, 7, 9 to 7, 9, 4 a shift of 1 fits, giving 4. When no shift
// fits, all of `now` counts as added.
std::vector<long long> scoresAdded(const std::vector<RecordedScore>& before, const std::vector<RecordedScore>& now) {
    std::vector<long long> added;
    if (now == before) return added;
    std::size_t count = now.size() > before.size() ? now.size() - before.size() : 0;
    if (count == 0)
        for (count = 1; count < now.size(); ++count)
            if (std::equal(before.begin() + static_cast<std::ptrdiff_t>(count), before.end(), now.begin())) break;
    for (std::size_t i = now.size() - std::min(count, now.size()); i < now.size(); ++i) added.push_back(now[i].score);
    return added;
}

}  // namespace nestovo::services
