#pragma once

#include <string>
#include <vector>

#include "birds/Bird.h"
#include "platform/scene/Texture.h"
#include "state/Journal.h"

namespace nestovo::state {

/// The progress record inside a Game: days survived, the journal, the tower's rotation,
/// the level being played and the birds and perch frames of the tower.
class Stack {
public:
    /// Days survived (saved as "days").
    int days = 0;
    /// Type strings of every accepted catch, oldest first (saved as "journalTextures").
    Journal journalTextures;
    /// The tower's rotation step (not saved).
    int rotation = 0;
    /// Name of the level being played (saved as "currentScene").
    std::string currentScene = "LevelOne";
    /// Perches in use (saved as "perchCount").
    int perchCount = 0;
    /// Which round of the levels is played, from 1: completing the round's last level starts the
    /// next (saved as "round" from the second on).
    int round = 1;
    /// Each perch position's 72-frame list (not saved).
    std::vector<std::vector<scene::Texture>> textures;
    /// The birds on the tower, one per perch, in order of arrival (not saved).
    std::vector<::nestovo::birds::Bird> birds;

    /// Adds a bird of `type` while fewer than `limit` birds sit on the tower; otherwise writes
    /// "Maximum birds added" and returns false.
    bool addBird(int limit, const std::string& type);

    /// Adds a cowbird when the tower has no bird; returns whether it did.
    bool addCowbirdIfEmpty();
};

}  // namespace nestovo::state
