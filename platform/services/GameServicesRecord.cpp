#include "platform/services/GameServicesRecord.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/services/Documents.h"

namespace nestovo::services {

namespace {

constexpr const char* kFormat = "nestovo-gameservices";
constexpr int kVersion = 1;
// Identifiers come from the file, which anyone can edit: keep them short and printable.
constexpr std::size_t kLongestIdentifier = 100;

bool isPlainIdentifier(const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= kLongestIdentifier &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
}

}  // namespace

std::filesystem::path GameServicesRecord::defaultPath() { return Documents::directory() / kFileName; }

GameServicesRecord GameServicesRecord::load(const std::filesystem::path& file) {
    GameServicesRecord record;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return record;

    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        Console::line("Game services record unreadable; starting a new one");
        return record;
    }
    const nlohmann::json document = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (document.is_discarded() || !fromJson(document, record)) {
        Console::line("Game services record malformed; starting a new one");
        return GameServicesRecord{};
    }
    return record;
}

bool GameServicesRecord::save(const std::filesystem::path& file) const {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    return writeFileAtomically(file, toJson().dump());
}

void GameServicesRecord::addAchievement(const std::string& identifier, double percentComplete) {
    const double percent = std::isfinite(percentComplete) ? std::clamp(percentComplete, 0.0, 100.0) : 0.0;
    for (auto& known : achievements_) {
        if (known.identifier == identifier) {
            known.percentComplete = std::max(known.percentComplete, percent);
            return;
        }
    }
    achievements_.push_back({identifier, percent});
}

void GameServicesRecord::addScore(const std::string& leaderboardID, long long score, int context) {
    scores_.push_back({leaderboardID, score, context});
    if (scores_.size() > kScoresKept) scores_.erase(scores_.begin(), scores_.end() - kScoresKept);
    auto best = std::find_if(best_.begin(), best_.end(),
                             [&](const RecordedScore& s) { return s.leaderboardID == leaderboardID; });
    if (best == best_.end())
        best_.push_back({leaderboardID, score, context});
    else if (score > best->score)
        *best = {leaderboardID, score, context};
}

bool GameServicesRecord::isEarned(const std::string& identifier) const {
    return std::any_of(achievements_.begin(), achievements_.end(), [&](const RecordedAchievement& a) {
        return a.identifier == identifier && a.percentComplete >= 100.0;
    });
}

std::optional<long long> GameServicesRecord::bestScore(const std::string& leaderboardID) const {
    for (const auto& best : best_)
        if (best.leaderboardID == leaderboardID) return best.score;
    return std::nullopt;
}

nlohmann::json GameServicesRecord::toJson() const {
    auto scoreList = [](const std::vector<RecordedScore>& scores) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& s : scores)
            list.push_back({{"leaderboard", s.leaderboardID}, {"score", s.score}, {"context", s.context}});
        return list;
    };
    nlohmann::json achievements = nlohmann::json::array();
    for (const auto& a : achievements_)
        achievements.push_back({{"identifier", a.identifier}, {"percentComplete", a.percentComplete}});
    return {{"format", kFormat},
            {"version", kVersion},
            {"achievements", std::move(achievements)},
            {"scores", scoreList(scores_)},
            {"best", scoreList(best_)}};
}

bool GameServicesRecord::fromJson(const nlohmann::json& document, GameServicesRecord& out) {
    if (!document.is_object()) return false;
    if (document.value("format", std::string()) != kFormat) return false;
    if (!document.contains("version") || !document["version"].is_number_integer() ||
        document["version"].get<long long>() > kVersion)
        return false;

    GameServicesRecord record;
    if (document.contains("achievements")) {
        const auto& list = document["achievements"];
        if (!list.is_array()) return false;
        for (const auto& entry : list) {
            if (!entry.is_object() || !isPlainIdentifier(entry.value("identifier", nlohmann::json())) ||
                !entry.contains("percentComplete") || !entry["percentComplete"].is_number())
                return false;
            record.addAchievement(entry["identifier"].get<std::string>(), entry["percentComplete"].get<double>());
        }
    }
    auto readScores = [](const nlohmann::json& list, std::vector<RecordedScore>& into) {
        if (!list.is_array()) return false;
        for (const auto& entry : list) {
            if (!entry.is_object() || !isPlainIdentifier(entry.value("leaderboard", nlohmann::json())) ||
                !entry.contains("score") || !entry["score"].is_number_integer())
                return false;
            const auto context = entry.value("context", nlohmann::json(0));
            if (!context.is_number_integer()) return false;
            into.push_back({entry["leaderboard"].get<std::string>(), entry["score"].get<long long>(),
                            static_cast<int>(context.get<long long>())});
        }
        return true;
    };
    std::vector<RecordedScore> scores, best;
    if (document.contains("scores") && !readScores(document["scores"], scores)) return false;
    if (document.contains("best") && !readScores(document["best"], best)) return false;
    // Replaying the stored bests first keeps the best known even when the list was trimmed.
    for (const auto& s : best) record.addScore(s.leaderboardID, s.score, s.context);
    record.scores_.clear();
    for (const auto& s : scores) record.addScore(s.leaderboardID, s.score, s.context);
    out = std::move(record);
    return true;
}

}  // namespace nestovo::services
