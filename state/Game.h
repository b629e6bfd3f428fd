#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/AudioSession.h"
#include "state/SaveFile.h"
#include "state/SaveStore.h"
#include "state/Stack.h"

namespace nestovo::state {

/// Applies the audio session (the ambient category; "Could not set audio session" when it is
/// refused) and tells whether the game may play sound: not while other audio asks for silence.
bool audioAllowedBy(services::AudioSession& session);

/// The state object of one scene. Every scene builds its own; progress passes between scenes
/// and launches only through the save file.
class Game {
public:
    /// A game saved in `store`; `allowsAudio` as `audioAllowedBy` decided it.
    explicit Game(SaveStore store, bool allowsAudio = true);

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

    /// Writes the saved values, the tower's birds among them ("Saving game state: <days>"),
    /// atomically.
    void save();

    /// Starts a new game on disk: days 0, "LevelOne", perch count 0 (journal and achievements
    /// kept), then saves.
    void reset();

    /// Where the save file lives: the documents directory + "nestovo20.json".
    std::filesystem::path saveFileURL() const { return store_.file(); }

private:
    /// Applies a checked save with at least one day; false, with nothing changed, otherwise.
    bool apply(const SaveData& data);

    SaveStore store_;
};

}  // namespace nestovo::state
