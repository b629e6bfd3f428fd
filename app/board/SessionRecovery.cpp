#include "app/board/SessionRecovery.h"

#include <map>

#include <nlohmann/json.hpp>

#include "app/automation/Replay.h"

namespace nestovo::app {

namespace {

using Json = nlohmann::json;

// One line of the recording that has a frame: what the player did (a touch event, a change of
// settings) or what the game did (asked for a save, reported a score).
struct Line {
    enum class Kind { Input, Save, Score };
    Kind kind = Kind::Input;
    std::uint64_t frame = 0;
    std::uint64_t save = 0;  // the save's number
    long long score = 0;
    std::size_t begin = 0;  // where it starts in the recording
};

}  // namespace

std::optional<SessionRecovery> recoverKilledSession(std::string_view recording, const std::string& saveHash,
                                                    std::string& why) {
    std::vector<Line> lines;
    std::map<std::uint64_t, std::string> landed;  // each save on disk: its number and its hash
    std::size_t whole = 0;                        // the end of the last whole line read
    for (std::size_t at = 0, number = 0;; ++number) {
        const std::size_t newline = recording.find('\n', at);
        if (newline == std::string_view::npos) break;  // a line the kill cut short
        const std::size_t begin = at;
        const std::string_view text = recording.substr(begin, newline - begin);
        // A line longer than a replay reads is no line of the game's: the recording ends there.
        if (text.size() > Replay::kLongestLine) break;
        at = newline + 1;
        if (number == 0 || text.empty()) {
            whole = at;
            continue;
        }
        const Json line = Json::parse(text, nullptr, false);
        if (!line.is_object() || line.contains("end")) break;
        whole = at;
        if (line.contains("saved")) {
            if (line["saved"].is_number_unsigned() && line.value("sha256", Json()).is_string())
                landed[line["saved"].get<std::uint64_t>()] = line["sha256"].get<std::string>();
            continue;
        }
        if (!line.value("frame", Json()).is_number_unsigned()) break;
        Line read;
        read.frame = line["frame"].get<std::uint64_t>();
        read.begin = begin;
        if (line.value("save", Json()).is_number_unsigned()) {
            read.kind = Line::Kind::Save;
            read.save = line["save"].get<std::uint64_t>();
        } else if (line.value("score", Json()).is_number_integer()) {
            read.kind = Line::Kind::Score;
            read.score = line["score"].get<long long>();
        }
        lines.push_back(read);
    }

    // The save on disk: the last one asked for whose landing has its hash.
    std::optional<std::size_t> asked;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Kind::Save) continue;
        const auto found = landed.find(lines[i].save);
        if (found != landed.end() && found->second == saveHash) asked = i;
    }
    if (!asked) {
        why = "none of its saves that reached the disk is the save the game has now";
        return std::nullopt;
    }
    std::optional<std::size_t> next;
    for (std::size_t i = *asked + 1; i < lines.size() && !next; ++i)
        if (lines[i].kind == Line::Kind::Save) next = i;

    SessionRecovery recovery;
    if (!next) {
        // Nothing asked for after it: the whole of what was written replays to it.
        recovery.bytes = whole;
        recovery.endFrame = lines.empty() ? 0 : lines.back().frame;
    } else {
        // The run stops before the step that asked for the next save. A frame's advance says what
        // it did before any touch of that frame; a touch event says what it did right after it.
        const std::uint64_t frame = lines[*next].frame;
        std::size_t first = *next;
        while (first > 0 && lines[first - 1].frame == frame && lines[first - 1].kind != Line::Kind::Input) --first;
        const bool byInput = first > 0 && lines[first - 1].frame == frame;
        if (byInput) --first;
        if (first <= *asked || (!byInput && frame == 0)) {
            why = "the game asked for the next save in the same step as the save it has now";
            return std::nullopt;
        }
        recovery.bytes = lines[first].begin;
        recovery.endFrame = byInput ? frame : frame - 1;
    }
    for (const Line& line : lines)
        if (line.begin < recovery.bytes && line.kind == Line::Kind::Score) recovery.scores.push_back(line.score);
    recovery.endTime = static_cast<double>(recovery.endFrame) / 60.0;
    return recovery;
}

}  // namespace nestovo::app
