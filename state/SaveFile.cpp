#include "state/SaveFile.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include <nlohmann/json.hpp>

#include "birds/Catalogue.h"
#include "platform/services/JsonLimits.h"

namespace nestovo::state {

namespace {

using nlohmann::json;

// An integer member that fits an int; floats, booleans and out-of-range numbers are not.
std::optional<int> intFrom(const json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<json::number_unsigned_t>();
        if (n > static_cast<json::number_unsigned_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<json::number_integer_t>();
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
        return static_cast<int>(n);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> stringsFrom(const json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> strings;
    strings.reserve(value.size());
    for (const json& entry : value) {
        if (!entry.is_string()) return std::nullopt;
        strings.push_back(entry.get<std::string>());
    }
    return strings;
}

std::optional<Journal> journalFrom(const json& value) {
    if (!value.is_array()) return std::nullopt;
    Journal journal;
    for (const json& entry : value) {
        if (!entry.is_string()) return std::nullopt;
        journal.push_back(entry.get_ref<const std::string&>());
    }
    return journal;
}

// Every member is checked before anything is handed back, so a damaged save is never applied
// half-way. A negative perch count rejects the whole save; one above a level's perches is that
// level's to lower (it says so), so that the journal and the days stay in play.
std::optional<SaveData> checkedSave(const json& document) {
    if (!document.is_object()) return std::nullopt;
    SaveData data;

    const auto days = document.find("days");
    const auto journal = document.find("journalTextures");
    if (days == document.end() || journal == document.end()) return std::nullopt;
    const auto dayCount = intFrom(*days);
    if (journal->is_array() && journal->size() > kMaxJournalEntries) return std::nullopt;
    auto journalTextures = journalFrom(*journal);
    if (!dayCount || !journalTextures) return std::nullopt;
    // Negative days were never written by the game, which only counts up from a reset's 0.
    if (*dayCount < 0) return std::nullopt;
    data.days = *dayCount;
    data.journalTextures = std::move(*journalTextures);

    if (const auto ids = document.find("achievementIDs"); ids != document.end()) {
        data.achievementIDs = stringsFrom(*ids);
        if (!data.achievementIDs) return std::nullopt;
    }
    if (const auto scene = document.find("currentScene"); scene != document.end()) {
        if (!scene->is_string()) return std::nullopt;
        data.currentScene = scene->get<std::string>();
    }
    if (const auto perches = document.find("perchCount"); perches != document.end()) {
        data.perchCount = intFrom(*perches);
        if (!data.perchCount || *data.perchCount < 0) return std::nullopt;
    }
    // The round came later still: a value the game never writes counts as the first round.
    if (const auto round = document.find("round"); round != document.end()) {
        const auto number = intFrom(*round);
        if (number && *number >= 1) data.round = number;
    }
    // The tower's birds came later than the other members: a save without them, or with a list
    // this version cannot use, still brings back everything else.
    if (const auto birds = document.find("birds"); birds != document.end()) {
        auto types = stringsFrom(*birds);
        const auto known = [](const std::string& type) { return !birds::speciesFor(type).type.empty(); };
        if (types && types->size() <= static_cast<std::size_t>(kMaxSavedPerchCount) &&
            std::all_of(types->begin(), types->end(), known))
            data.birds = std::move(types);
    }
    return data;
}

}  // namespace

SaveParseResult parseSaveFile(const std::string& bytes) {
    SaveParseResult result;
    // Counted first: a few megabytes of tiny values would take a gigabyte once built.
    const services::JsonSizeCheck check = services::checkJsonSize(bytes, kMaxSaveValues);
    if (check.tooManyValues) return result;  // valid or not, far more than any save holds
    if (check.syntaxError) {
        // Besides syntax errors the parser reports out_of_range for a number no double can hold
        // ("days": 1e400); such bytes are unreadable just the same and must not end the program.
        result.notJson = true;
        result.error = *check.syntaxError;
        return result;
    }
    json document;
    try {
        // The parser rejects text that is not valid UTF-8, so every string taken from it is.
        document = json::parse(bytes);
    } catch (const json::exception& error) {
        // Besides syntax errors the parser throws out_of_range for a number no double can hold
        // ("days": 1e400); such bytes are unreadable just the same and must not end the program.
        result.notJson = true;
        result.error = error.what();
        return result;
    }
    result.data = checkedSave(document);
    return result;
}

std::string serializeSaveFile(const SaveData& data) {
    Journal journal = data.journalTextures;
    journal.keepNewest(kMaxJournalEntries);
    json document = {
        {"days", data.days},
        {"journalTextures", journal},
        {"achievementIDs", data.achievementIDs.value_or(std::vector<std::string>{})},
        {"currentScene", data.currentScene.value_or(std::string{})},
        {"perchCount", data.perchCount.value_or(0)},
    };
    if (data.birds) document["birds"] = *data.birds;
    // The first round writes the save as it always was.
    if (data.round && *data.round > 1) document["round"] = *data.round;
    return document.dump();
}

}  // namespace nestovo::state
