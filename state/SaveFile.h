#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/Journal.h"

namespace nestovo::state {

/// The most birds a save's tower may hold: the tallest tower has twelve perches. (A larger perch
/// count is read as it stands; the level lowers it to its own maximum.)
inline constexpr int kMaxSavedPerchCount = 12;

/// Limits on what a save may hold, so that reading any file within them stays far under 100 MB
/// of memory. A real save is a few hundred bytes; a journal gains one entry a catch.
inline constexpr std::size_t kMaxSaveFileBytes = 4u * 1024u * 1024u;
/// Journal entries a save holds at most; a longer journal is saved with its newest entries.
inline constexpr std::size_t kMaxJournalEntries = 100000;
/// JSON values (numbers, strings, lists…) a save file may hold in all.
inline constexpr std::size_t kMaxSaveValues = 250000;

/// The values a save file carries, checked but not yet applied. Optional members were absent.
struct SaveData {
    int days = 0;
    Journal journalTextures;
    std::optional<std::vector<std::string>> achievementIDs;
    std::optional<std::string> currentScene;
    std::optional<int> perchCount;
    /// The birds on the tower, by type string, in order of arrival. Saves written before the tower
    /// was kept have none; a member that is not a list of known species is left out, since the
    /// rest of the save is still good.
    std::optional<std::vector<std::string>> birds;
    /// The round of the levels, from 1; absent in saves of the first round.
    std::optional<int> round;
};

/// What reading the bytes of a save file gave.
struct SaveParseResult {
    /// True when the bytes were not JSON; `error` then holds the parser's full description.
    bool notJson = false;
    std::string error;
    /// The checked values; empty when the bytes are not JSON or not a valid save.
    std::optional<SaveData> data;
};

/// Parses and checks the bytes of a save file. A valid save is an object with an integer "days"
/// of 0 or more (0 is a game that was reset: read, and then not applied; fewer was never written)
/// and a string array "journalTextures" of at most `kMaxJournalEntries`; "achievementIDs"
/// (string array), "currentScene" (string) and "perchCount" (integer 0 or more) are optional but
/// must have their type when present; "round" is read only when it is an integer of 1 or more; "birds" is read only
/// when it is a list of at most 12 known species (anything else is as if it were absent). Numbers must fit an int. More
/// than `kMaxSaveValues` values in all is no save either, found out before the document is built in memory.
SaveParseResult parseSaveFile(const std::string& bytes);

/// The compact JSON text of a save with all its members ("birds" only when given, "round" only
/// above 1); a journal longer than
/// `kMaxJournalEntries` keeps its newest entries, so that the game never writes a save it would
/// refuse to read. Throws nlohmann::json::exception
/// when a string cannot be written (not valid UTF-8).
std::string serializeSaveFile(const SaveData& data);

}  // namespace nestovo::state
