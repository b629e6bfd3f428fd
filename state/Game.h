#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "state/Stack.h"

namespace nestovo::state {

/// The name of the save file inside the documents directory.
inline constexpr const char* kSaveFileName = "nestovo20.json";

/// The state object of one scene. Every scene builds its own; progress passes between scenes
/// and launches only through the save file.
class Game {
public:
    /// Applies the audio session (ambient category; "Could not set audio session" when refused)
    /// and decides `allowsAudio` from the session's silence hint.
    Game();

    /// Level scenes play their cues only while this is true.
    bool allowsAudio = true;
    /// Seconds of one in-game day.
    int lengthOfDay = 12;
    /// The progress record; lives as long as the Game.
    Stack stack;
    /// Achievements already reported (saved as "achievementIDs").
    std::vector<std::string> achievementIDs;

    /// Reads the save file. True when a valid save with at least one day was found and applied;
    /// false otherwise, with nothing changed. Never writes the file.
    bool load();

    /// Writes the five saved values ("Saving game state: <days>"), atomically.
    void save();

    /// Starts a new game on disk: days 0, "LevelOne", perch count 0 (journal and achievements
    /// kept), then saves. Always true.
    bool reset();

    /// Where the save file lives: the documents directory + "nestovo20.json".
    std::filesystem::path saveFileURL() const;
};

}  // namespace nestovo::state
