#pragma once

#include <string>
#include <string_view>

#include "birds/BirdFrames.h"

// The contract between the scene files and the code that plays them: the names the game looks up,
// how many of each there are and the sizes they are laid out in. The baker writes the scene files
// from these values, the level and title scenes bind their nodes by them, and autoplay, the monkey
// and the tests find their way through the scenes with them. Change a value here and every side
// follows.
namespace nestovo::levels::schema {

// ---- The playfield ------------------------------------------------------------------------------
/// Every scene file's size in points (the phone's portrait screen).
inline constexpr int kSceneWidth = 750;
inline constexpr int kSceneHeight = 1334;

// ---- Counts -------------------------------------------------------------------------------------
/// Strikes that end a game; one marker each.
inline constexpr int kStrikesPerGame = 6;
/// Cloud sprites riding on the tower.
inline constexpr int kCloudSprites = 5;
/// The journal page: 12 slots across, 9 down.
inline constexpr int kJournalColumns = 12;
inline constexpr int kJournalRows = 9;
inline constexpr int kJournalSlots = kJournalColumns * kJournalRows;
/// The most perches a level's tower can have.
inline constexpr int kMostPerches = 12;

// ---- The tower ----------------------------------------------------------------------------------
/// Points between two perches. The level moves its Stack node down by this much per perch, so the
/// top perch of any tower stands where the Environment node is.
inline constexpr int kPerchSpacing = 45;
/// The Stack node's height for a tower of `perchCount` perches (1 … kMostPerches; clamped).
int stackHeight(int perchCount);
/// Rotation frames of a perch or bird. The lists hold 72 frames but the tower's turn wraps with
/// period 71, so a rotation of 72 shows frame 1.
inline constexpr int kRotationFrames = birds::kRotationFrameCount;
inline constexpr int kRotationPeriod = 71;
/// The frame shown for a sum of rotation and perch offset, wrapped into 0 … 71 with period 71.
int rotationFrame(int rotationPlusOffset);

// ---- Node names of a level scene ----------------------------------------------------------------
inline constexpr std::string_view kCurtain = "Curtain";
/// The start label on the curtain (the perch maximum, or the tutorial's request).
inline constexpr std::string_view kStartLabel = "PerchMaximum";
inline constexpr std::string_view kEnvironment = "Environment";
inline constexpr std::string_view kStack = "Stack";
inline constexpr std::string_view kPreview = "Preview";
inline constexpr std::string_view kPreviewCaption = "Caption";
inline constexpr std::string_view kStrikes = "Strikes";
/// The tutorial's hint, a child of the first strike marker.
inline constexpr std::string_view kHint = "Hint";
/// The game-end overlay; the journal page on it carries the same name.
inline constexpr std::string_view kGameOver = "GameOver";
inline constexpr std::string_view kJournal = "Journal";
/// Children of each bird.
inline constexpr std::string_view kEgg = "Egg";
inline constexpr std::string_view kDecoy = "Decoy";
/// The landscape sprite under the tower; it darkens with the night. A scene file may lack it.
inline constexpr std::string_view kBackdrop = "Backdrop";
/// "Strike-j", "Perch-i", "Bird-i", "Cloud-c" and "Score-n".
std::string strikeMarkerName(int j);
std::string perchName(int i);
std::string birdName(int i);
std::string cloudName(int c);
std::string journalSlotName(int n);

// ---- Node names of the title scene --------------------------------------------------------------
/// The title's class and scene file.
inline constexpr std::string_view kTitleScene = "GameScene";
/// The start button; its egg is a child named kEgg.
inline constexpr std::string_view kStartButton = "Start";
inline constexpr std::string_view kResetButton = "Reset";

}  // namespace nestovo::levels::schema
