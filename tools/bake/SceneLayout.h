#pragma once

#include <nlohmann/json.hpp>

#include "levels/LevelDefinition.h"

// The one layout of the game's scene files: the title scene and the thirteen level scenes are all
// written from here, each level from its catalogue row. Coordinates are the scene's: the origin in
// the middle, y up, points.
namespace nestovo::bake::layout {

inline constexpr int kSceneWidth = 750;
inline constexpr int kSceneHeight = 1334;

// The tower. The Environment node is lowered so that the top perch of any tower stands here (the
// level moves its Stack node down by 45 per perch, to y = −45 × (count − 1)). A touch finds the
// deepest node under it, so the perch frames must stay below the middle of the screen, where the
// curtain's start label is touched.
inline constexpr double kEnvironmentY = -115;
inline constexpr double kPerchSpacing = 45;
inline constexpr int kCloudSprites = 5;

// The journal page: 108 slots, 12 across and 9 down, centred in the journal node.
inline constexpr int kJournalColumns = 12;
inline constexpr int kJournalRows = 9;
inline constexpr int kJournalSlots = kJournalColumns * kJournalRows;
inline constexpr double kSlotWidth = 50;
inline constexpr double kSlotHeight = 56;
inline constexpr double kSlotPitchX = 56;
inline constexpr double kSlotPitchY = 60;
inline constexpr double kJournalGridCentreY = -20;
inline constexpr int kJournalFrameWidth = 720;
inline constexpr int kJournalFrameHeight = 640;
inline constexpr double kJournalFrameY = 10;

/// Centre of journal slot n (row by row from the top left) in the journal node's space.
struct SlotPosition {
    double x, y;
};
SlotPosition journalSlot(int n);

/// The season's backdrop image name ("backdrop-spring", …).
const char* backdropImage(int season);

/// The title scene "GameScene".
nlohmann::json titleScene();
/// The scene file of one level, from its catalogue row.
nlohmann::json levelScene(const levels::LevelDefinition& level);

}  // namespace nestovo::bake::layout
