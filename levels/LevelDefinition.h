#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace nestovo::levels {

/// Season codes of `LevelDefinition::levelSeason`.
enum Season : int { kWinter = 0, kSpring = 1, kSummer = 2, kAutumn = 3 };

/// One level: everything a level scene copies into its fields when it is made, and the names
/// of its texture set.
struct LevelDefinition {
    /// "LevelOne" … "LevelThirteen": scene class, scene file and saved current scene at once.
    std::string name;
    /// The level presented when this one is completed.
    std::string nextScene;
    /// The level's colour as written in the catalogue, e.g. "#b0d6dd".
    std::string levelColorHex;
    /// `colorFromHex(levelColorHex)`: the tint the scene returns to after every night. Filled in
    /// by the catalogue from the hex value.
    std::optional<Color> levelColor = std::nullopt;
    /// 0 winter, 1 spring, 2 summer, 3 autumn.
    int levelSeason = kSpring;
    /// The season particle file, e.g. "Spring.sks": filled in by the catalogue from `levelSeason`.
    std::string seasonEffectFile = {};
    /// The night particle file: "Night.sks", or "Halloween.sks" in LevelSeven.
    std::string nightEffectFile = "Night.sks";
    /// Perch positions of the level (1 … 12): perches, birds, eggs and decoys bound at set-up.
    int perchMaximum = 1;
    /// Seconds an egg or decoy hovers before it falls, at the start of the level.
    double gracePeriod = 3.0;
    /// Per perch position, the frame offset (0 … 71) added to the tower's rotation.
    std::vector<int> perchRotations;
    /// Per perch position, the index into `perchFamilies` of the perch's frame list.
    std::vector<int> perchTextureAssignments;
    /// The species whose eggs may fall; one is drawn per drop.
    std::vector<std::string> birdCandidates;
    /// Decoy image names, in order ("decoy-5", …).
    std::vector<std::string> decoyNames;
    /// Perch families, in order ("log01", …); frame list k is family k.
    std::vector<std::string> perchFamilies;
    /// The diagnostic variant: the perch count grows one perch at a time ("Perch added"), and the
    /// day loop writes what it does to the console.
    bool diagnostic = false;
    /// The tutorial: the start label asks the player to catch the eggs, and a hint under the first
    /// strike marker reacts to a missed egg or a touched decoy.
    bool tutorial = false;
};

}  // namespace nestovo::levels
