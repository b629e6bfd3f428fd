#pragma once

#include <memory>
#include <string>

#include "levels/LevelDefinition.h"
#include "platform/core/Color.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteNode.h"
#include "platform/services/ServicesHub.h"
#include "scenes/shared/PlateLine.h"

namespace nestovo::level {

/// What a level tells the player in words, beside its pictures: under the start label the level's
/// name, its goal and how to start; while playing, the birds on the tower out of the perch maximum
/// and the strikes left; on the game-end page what happened, the eggs caught this run and what a
/// touch does there; and the card of a completed level. The lines hang on the scene file's nodes
/// (the curtain, the game-end overlay) so that the fades of those carry them.
using shared::PlateLine;

class LevelWords {
public:
    LevelWords(const levels::LevelDefinition& definition, services::ServicesHub& services);

    /// Makes the lines and hangs them on `scene`, `curtain` and `gameOver`; `startLabel` is the
    /// curtain's start label, which the start lines sit under.
    void attach(scene::Node& scene, scene::Node& curtain, const scene::Node& startLabel, scene::Node& gameOver);

    /// The start lines, fading in over `seconds` with the start label.
    void showStart(double seconds);
    /// The start lines leave the curtain (play has begun, or the game ended).
    void hideStart();
    /// True for the names of the start lines: a touch on them is a touch on the curtain.
    static bool isStartLine(const std::string& name);

    /// The progress line: `birds` of `perchMaximum`, `strikesLeft`; shown once play has begun.
    void showProgress(int birds, int perchMaximum, int strikesLeft, bool playing);

    /// The game-end page's words: "Game over", the eggs caught this run and what a touch does.
    void showGameEnd(int caughtThisRun);
    /// The level-complete card with the birds gathered, over everything.
    void showLevelComplete(int birds);

    // Read access (automation, tests): empty texts while a part is not shown.
    const PlateLine& levelLine() const { return level_; }
    const PlateLine& goalLine() const { return goal_; }
    const PlateLine& actionLine() const { return action_; }
    const PlateLine& progressLine() const { return progress_; }
    const PlateLine& gameEndTitle() const { return gameEndTitle_; }
    const PlateLine& gameEndCount() const { return gameEndCount_; }
    const PlateLine& gameEndHint() const { return gameEndHint_; }
    const PlateLine& gameEndAction() const { return gameEndAction_; }
    const PlateLine& completeTitle() const { return completeTitle_; }
    const PlateLine& completeBirds() const { return completeBirds_; }
    const scene::Node& completeCard() const { return *completeCard_; }
    /// Counts shown by the progress line and the pages.
    int progressBirds() const { return progressBirds_; }
    int progressStrikesLeft() const { return progressStrikesLeft_; }
    int caughtThisRun() const { return caughtThisRun_; }
    int birdsGathered() const { return birdsGathered_; }

    /// Names of the lines (automation taps and finds them by these).
    static constexpr const char* kLevelName = "StartLevel";
    static constexpr const char* kGoalName = "StartGoal";
    static constexpr const char* kActionName = "StartAction";
    static constexpr const char* kProgressName = "Progress";
    static constexpr const char* kGameEndTitleName = "GameEndTitle";
    static constexpr const char* kGameEndCountName = "GameEndCount";
    static constexpr const char* kGameEndHintName = "GameEndHint";
    static constexpr const char* kGameEndActionName = "GameEndAction";
    static constexpr const char* kLevelCompleteName = "LevelComplete";

    /// Player-facing texts (English; shown through the translations). "{n}", "{birds}" and
    /// "{perches}" stand for numbers.
    static constexpr const char* kLevelText = "Level {n}";
    static constexpr const char* kGoalText = "Fill {n} perches with birds";
    static constexpr const char* kClickToStartText = "Click to start";
    static constexpr const char* kTapToStartText = "Tap to start";
    static constexpr const char* kBirdsText = "Birds: {birds}/{perches}";
    static constexpr const char* kStrikesLeftText = "Strikes left: {n}";
    static constexpr const char* kGameOverText = "Game over";
    static constexpr const char* kCaughtText = "Eggs caught this run: {n}";
    static constexpr const char* kClickEggText = "Click an egg to see its bird.";
    static constexpr const char* kTapEggText = "Tap an egg to see its bird.";
    static constexpr const char* kClickPageText = "Click the page to clear the journal and play on.";
    static constexpr const char* kTapPageText = "Tap the page to clear the journal and play on.";
    static constexpr const char* kCompleteText = "Level {n} complete";
    static constexpr const char* kGatheredText = "{n} birds gathered";

private:
    std::string words(const char* english, int n) const;
    std::string levelTitle(const char* english) const;

    const levels::LevelDefinition& definition_;
    services::ServicesHub& services_;
    PlateLine level_, goal_, action_, progress_;
    PlateLine gameEndTitle_, gameEndCount_, gameEndHint_, gameEndAction_;
    scene::NodePtr completeCard_ = scene::Node::make();
    PlateLine completeTitle_, completeBirds_;
    int progressBirds_ = 0, progressStrikesLeft_ = 0, caughtThisRun_ = 0, birdsGathered_ = 0;
};

}  // namespace nestovo::level
