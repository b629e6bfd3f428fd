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

    /// The start lines, fading in over `seconds` with the start label; from the second round on
    /// the level's line names the round.
    void showStart(double seconds, int round);
    /// Sets the start lines below `clearBelow` (curtain coordinates): the start label's foot, or
    /// the foot of what hangs under it.
    void placeStartLines(double clearBelow);
    /// The start label's foot, as the scene file sets it.
    double startLabelFoot() const { return startLabelFoot_; }
    /// The start lines leave the curtain (play has begun, or the game ended).
    void hideStart();
    /// True for the names of the start lines: a touch on them is a touch on the curtain.
    static bool isStartLine(const std::string& name);

    /// The progress line: `birds` of `perchMaximum`, `strikesLeft`; shown once play has begun.
    void showProgress(int birds, int perchMaximum, int strikesLeft, bool playing);

    /// The game-end page's words: "Game over", what ended the run, the eggs caught this run, how
    /// the page shows them (`shown` of `entries` in the journal), what a touch does, and the Play on
    /// button.
    void showGameEnd(int caughtThisRun, int shown, int entries);
    /// True for the Play on button and its caption.
    static bool isPlayOn(const std::string& name);

    /// What the card at the end of a round tells besides the last tower.
    struct Finale {
        int roundBirds = 0;  // birds gathered on every tower of the round
        int journal = 0;     // eggs in the journal
        int nextRound = 2;   // the round that begins
    };
    /// The level-complete card with the birds gathered, over everything; with `finale` the
    /// round's closing card instead.
    void showLevelComplete(int birds, const Finale* finale = nullptr);

    /// Names the input in use in the prompts shown (a pad plugged in or pulled out since).
    void followInput();

    /// A short line over the progress line, gone by itself after a few seconds.
    void showNote(const std::string& text);

    // Read access (automation, tests): empty texts while a part is not shown.
    const PlateLine& levelLine() const { return level_; }
    const PlateLine& goalLine() const { return goal_; }
    const PlateLine& actionLine() const { return action_; }
    const PlateLine& progressLine() const { return progress_; }
    const PlateLine& gameEndTitle() const { return gameEndTitle_; }
    const PlateLine& gameEndCount() const { return gameEndCount_; }
    const PlateLine& gameEndHint() const { return gameEndHint_; }
    const PlateLine& gameEndAction() const { return gameEndAction_; }
    const PlateLine& gameEndCause() const { return gameEndCause_; }
    const PlateLine& journalNote() const { return journalNote_; }
    const PlateLine& playOn() const { return playOn_; }
    const PlateLine& completeJournal() const { return completeJournal_; }
    const PlateLine& completeCue() const { return completeCue_; }
    const PlateLine& note() const { return note_; }
    bool finaleShown() const { return finaleShown_; }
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
    static constexpr const char* kGameEndCauseName = "GameEndCause";
    static constexpr const char* kJournalNoteName = "JournalNote";
    static constexpr const char* kPlayOnName = "PlayOn";
    static constexpr const char* kNoteName = "Note";

    /// Player-facing texts (English; shown through the translations). "{n}", "{birds}" and
    /// "{perches}" stand for numbers.
    static constexpr const char* kLevelText = "Level {n}";
    static constexpr const char* kGoalText = "Fill {n} perches with birds";
    static constexpr const char* kClickToStartText = "Click to start";
    static constexpr const char* kTapToStartText = "Tap to start";
    static constexpr const char* kPadToStartText = "Press {button} to start";
    static constexpr const char* kBirdsText = "Birds: {birds}/{perches}";
    static constexpr const char* kStrikesLeftText = "Strikes left: {n}";
    static constexpr const char* kGameOverText = "Game over";
    static constexpr const char* kCaughtText = "Eggs caught this run: {n}";
    static constexpr const char* kClickEggText = "Click an egg to see its bird.";
    static constexpr const char* kTapEggText = "Tap an egg to see its bird.";
    static constexpr const char* kClickPlayOnText = "Click Play on to clear the journal and play on.";
    static constexpr const char* kTapPlayOnText = "Tap Play on to clear the journal and play on.";
    static constexpr const char* kPadPlayOnText = "Press {button} to clear the journal and play on.";
    static constexpr const char* kPlayOnText = "Play on";
    static constexpr const char* kSixStrikesText = "Six strikes: the birds flew off.";
    static constexpr const char* kNewestText = "The newest {shown} of {n} eggs are shown.";
    static constexpr const char* kMarkedText = "Gold bars mark this run\u2019s eggs.";
    static constexpr const char* kCompleteText = "Level {n} complete";
    static constexpr const char* kGatheredText = "{n} birds gathered";
    static constexpr const char* kRoundLevelText = "Level {n}, round {round}";
    static constexpr const char* kFinaleText = "Every tower filled";
    static constexpr const char* kRoundBirdsText = "{n} birds gathered in the round";
    static constexpr const char* kFinaleJournalText = "Journal: {n} eggs";
    static constexpr const char* kNextRoundText = "Round {n} begins";

private:
    /// The prompt naming the pad's button while a pad is in use, else the gesture (touch or mouse).
    std::string prompt(const char* pad, const char* tap, const char* click) const;
    std::string words(const char* english, int n) const;
    std::string levelTitle(const char* english) const;

    const levels::LevelDefinition& definition_;
    services::ServicesHub& services_;
    PlateLine level_, goal_, action_, progress_;
    PlateLine gameEndTitle_, gameEndCount_, gameEndHint_, gameEndAction_;
    PlateLine gameEndCause_, journalNote_, playOn_;
    scene::NodePtr completeCard_ = scene::Node::make();
    PlateLine completeTitle_, completeBirds_, completeJournal_, completeCue_;
    PlateLine note_;
    double startLabelX_ = 0, startLabelFoot_ = 0;
    int progressBirds_ = 0, progressStrikesLeft_ = 0, caughtThisRun_ = 0, birdsGathered_ = 0;
    bool finaleShown_ = false;
};

}  // namespace nestovo::level
