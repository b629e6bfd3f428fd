#pragma once

#include <nlohmann/json.hpp>

#include "levels/LevelDefinition.h"
#include "levels/SceneSchema.h"

// The one layout of the game's scene files: the title scene and the thirteen level scenes are all
// written from here, each level from its catalogue row. Coordinates are the scene's: the origin in
// the middle, y up, points.
namespace nestovo::bake::layout {

// The playfield, the counts and the tower's spacing are the game's own (levels/SceneSchema.h).
using levels::schema::kCloudSprites;
using levels::schema::kJournalColumns;
using levels::schema::kJournalRows;
using levels::schema::kJournalSlots;
using levels::schema::kPerchSpacing;
using levels::schema::kSceneHeight;
using levels::schema::kSceneWidth;

// The world beyond the scene's edges. Scenes are shown whole in any window, so a wide or tall
// window shows margins around the 750 × 1334 playfield; what covers the whole screen (the
// curtain, the game-end shade, the landscape) is drawn this far, enough for a 21:9 window.
inline constexpr double kWorldWidth = 3200;
inline constexpr double kWorldHeight = 3200;
// The landscape: a strip of hills at the foot of the scene, as wide as the world, with plain
// ground below it reaching the bottom of any window.
inline constexpr int kBackdropWidth = 3200;
inline constexpr int kBackdropHeight = 460;
inline constexpr double kGroundDepth = 1400;

// The tower. The level moves its Stack node down by 45 per perch (to y = −45 × (count − 1)), so
// the top perch of any tower stands where the Environment node is. Each level's scene file
// places and scales its Environment so that its full tower fills the playfield: the lowest perch
// on the near hills, the highest with room above for its bird and the eggs it flings.
// The zoom a level starts at, at most. The player's vertical drags keep the zoom within 0.5 to
// 1.5; at 1.4 an egg flung to its widest (239 points beside its bird, plus half an egg) still
// lands inside the 750-point playfield.
inline constexpr double kLargestTowerScale = 1.4;
// Where the lowest perch of a full tower is mounted, and how far above it the highest may go.
inline constexpr double kLowestPerchY = -545;
inline constexpr double kTowerBand = 680;

/// The Environment node's scale for a level of `perchMaximum` perches.
double towerScale(int perchMaximum);
/// The Environment node's height (where the top perch of any tower is mounted).
double environmentY(int perchMaximum);

// The journal page's grid, centred in the journal node.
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
