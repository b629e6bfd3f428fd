#include "scenes/level/LevelWords.h"

#include "levels/LevelCatalogue.h"
#include "platform/scene/Action.h"

namespace nestovo::level {

using scene::Action;
using shared::darkInk;
using shared::darkPlate;
using shared::lightInk;
using shared::lightPlate;
using shared::withNumber;

namespace {

// Where the lines sit. The start lines hang below the start label on the curtain. The progress
// line stands at the foot of the scene, on the ground below the tower (the top belongs to the
// game services' badge, the speaker, the strike markers and the tutorial's hints), drawn under
// the tower so that nothing the player aims at is ever behind it. The game-end words stand above
// and below the journal's paper.
constexpr double kStartGap = 70;        // below the start label's lower edge
constexpr double kStartLinePitch = 72;  // the tallest plates, the level's and the goal's, apart
constexpr double kActionGap = 40;       // more room before how to start
constexpr double kProgressY = -622;
constexpr double kProgressZ = -5;  // above the landscape, beneath the tower and its eggs
constexpr double kGameEndTitleY = 470;
constexpr double kGameEndCauseY = 382;
constexpr double kGameEndCountY = -358;
constexpr double kJournalNoteY = -418;
constexpr double kGameEndHintY = -474;
constexpr double kGameEndActionY = -530;
constexpr double kPlayOnY = -600;
constexpr double kCompleteTitleY = 40;
constexpr double kCompleteBirdsY = -44;
constexpr double kCompleteLinePitch = 64;  // the finale's further lines
constexpr double kNoteY = -560;            // over the progress line
constexpr double kNoteSeconds = 4.0;
constexpr double kNoteFadeSeconds = 0.5;
constexpr double kCompleteZ = 200;  // over the curtain and the game-end page
constexpr double kCompleteFadeSeconds = 0.3;

}  // namespace

LevelWords::LevelWords(const levels::LevelDefinition& definition, services::ServicesHub& services)
    : definition_(definition),
      services_(services),
      level_(kLevelName, 40, darkInk(), lightPlate()),
      goal_(kGoalName, 34, darkInk(), lightPlate()),
      action_(kActionName, 40, darkInk(), lightPlate()),
      progress_(kProgressName, 26, lightInk(), darkPlate()),
      gameEndTitle_(kGameEndTitleName, 52, lightInk(), darkPlate()),
      gameEndCount_(kGameEndCountName, 32, lightInk(), darkPlate()),
      gameEndHint_(kGameEndHintName, 26, lightInk(), darkPlate()),
      gameEndAction_(kGameEndActionName, 26, lightInk(), darkPlate()),
      gameEndCause_(kGameEndCauseName, 26, lightInk(), darkPlate()),
      journalNote_(kJournalNoteName, 24, lightInk(), darkPlate()),
      playOn_(kPlayOnName, 40, darkInk(), lightPlate()),
      completeTitle_(kLevelCompleteName + std::string("Title"), 52, lightInk(), darkPlate()),
      completeBirds_(kLevelCompleteName + std::string("Birds"), 34, lightInk(), darkPlate()),
      completeJournal_(kLevelCompleteName + std::string("Journal"), 34, lightInk(), darkPlate()),
      completeCue_(kLevelCompleteName + std::string("Cue"), 34, darkInk(), lightPlate()),
      note_(kNoteName, 26, lightInk(), darkPlate()) {}

std::string LevelWords::words(const char* english, int n) const {
    return withNumber(services_.localized(english), "{n}", n);
}

std::string LevelWords::levelTitle(const char* english) const {
    return words(english, levels::levelNumber(definition_.name));
}

void LevelWords::attach(scene::Node& scene, scene::Node& curtain, const scene::Node& startLabel,
                        scene::Node& gameOver) {
    // The start lines below the start label, however large its scene file sets it.
    const auto* label = dynamic_cast<const scene::LabelNode*>(&startLabel);
    startLabelX_ = startLabel.position().x;
    startLabelFoot_ = startLabel.position().y - (label ? label->fontSize() / 2 : 0);
    for (PlateLine* line : {&level_, &goal_, &action_}) {
        line->plate()->setAlpha(0.0);
        curtain.addChild(line->plate());
    }
    placeStartLines(startLabelFoot_);

    progress_.plate()->setPosition({0, kProgressY});
    progress_.plate()->setZPosition(kProgressZ);
    progress_.plate()->setAlpha(0.0);
    scene.addChild(progress_.plate());

    const std::pair<PlateLine*, double> gameEnd[] = {{&gameEndTitle_, kGameEndTitleY},
                                                     {&gameEndCause_, kGameEndCauseY},
                                                     {&gameEndCount_, kGameEndCountY},
                                                     {&journalNote_, kJournalNoteY},
                                                     {&gameEndHint_, kGameEndHintY},
                                                     {&gameEndAction_, kGameEndActionY},
                                                     {&playOn_, kPlayOnY}};
    for (const auto& [line, lineY] : gameEnd) {
        line->plate()->setPosition({0, lineY});
        gameOver.addChild(line->plate());
    }

    completeCard_->setName(kLevelCompleteName);
    completeCard_->setZPosition(kCompleteZ);
    completeCard_->setAlpha(0.0);
    completeTitle_.plate()->setPosition({0, kCompleteTitleY});
    completeBirds_.plate()->setPosition({0, kCompleteBirdsY});
    completeCard_->addChild(completeTitle_.plate());
    completeCard_->addChild(completeBirds_.plate());
    completeJournal_.plate()->setPosition({0, kCompleteBirdsY - kCompleteLinePitch});
    completeCue_.plate()->setPosition({0, kCompleteBirdsY - 2 * kCompleteLinePitch - 10});
    completeCard_->addChild(completeJournal_.plate());
    completeCard_->addChild(completeCue_.plate());
    scene.addChild(completeCard_);

    note_.plate()->setPosition({0, kNoteY});
    note_.plate()->setZPosition(kProgressZ);
    note_.plate()->setAlpha(0.0);
    scene.addChild(note_.plate());
}

void LevelWords::placeStartLines(double clearBelow) {
    double y = clearBelow - kStartGap;
    for (PlateLine* line : {&level_, &goal_, &action_}) {
        if (line == &action_) y -= kActionGap;
        line->plate()->setPosition({startLabelX_, y});
        y -= kStartLinePitch;
    }
}

std::string LevelWords::prompt(const char* pad, const char* tap, const char* click) const {
    const std::string& button = services_.padButton();
    if (button.empty()) return services_.localized(services_.touchScreen() ? tap : click);
    std::string text = services_.localized(pad);
    if (const auto at = text.find("{button}"); at != std::string::npos) text.replace(at, 8, button);
    return text;
}

void LevelWords::followInput() {
    // Only the lines on screen: an empty text is a line not shown.
    const auto follow = [](PlateLine& line, const std::string& text) {
        if (!line.text().empty() && line.text() != text) line.setText(text);
    };
    follow(action_, prompt(kPadToStartText, kTapToStartText, kClickToStartText));
    follow(gameEndAction_, prompt(kPadPlayOnText, kTapPlayOnText, kClickPlayOnText));
}

void LevelWords::showStart(double seconds, int round) {
    if (round > 1)
        level_.setText(
            withNumber(withNumber(services_.localized(kRoundLevelText), "{n}", levels::levelNumber(definition_.name)),
                       "{round}", round));
    else
        level_.setText(levelTitle(kLevelText));
    goal_.setText(words(kGoalText, definition_.perchMaximum));
    action_.setText(prompt(kPadToStartText, kTapToStartText, kClickToStartText));
    for (PlateLine* line : {&level_, &goal_, &action_}) line->plate()->runAction(Action::fadeIn(seconds));
}

void LevelWords::hideStart() {
    for (PlateLine* line : {&level_, &goal_, &action_}) {
        line->plate()->removeAllActions();
        line->plate()->setAlpha(0.0);
        line->setText("");
    }
}

bool LevelWords::isStartLine(const std::string& name) {
    for (const char* line : {kLevelName, kGoalName, kActionName})
        if (name == line || name == std::string(line) + "Text") return true;
    return false;
}

void LevelWords::showProgress(int birds, int perchMaximum, int strikesLeft, bool playing) {
    progressBirds_ = birds;
    progressStrikesLeft_ = strikesLeft;
    if (!playing) {
        progress_.setText("");
        progress_.plate()->setAlpha(0.0);
        return;
    }
    const std::string birdsText =
        withNumber(withNumber(services_.localized(kBirdsText), "{birds}", birds), "{perches}", perchMaximum);
    progress_.setText(birdsText + "     " + words(kStrikesLeftText, strikesLeft));
    progress_.plate()->setAlpha(1.0);
}

void LevelWords::showGameEnd(int caughtThisRun, int shown, int entries) {
    caughtThisRun_ = caughtThisRun;
    const bool touch = services_.touchScreen();
    gameEndTitle_.setText(services_.localized(kGameOverText));
    gameEndCause_.setText(services_.localized(kSixStrikesText));
    gameEndCount_.setText(words(kCaughtText, caughtThisRun));
    // How the page shows the journal: which entries, when not all fit, and which are this run's.
    std::string note;
    if (entries > shown)
        note = withNumber(withNumber(services_.localized(kNewestText), "{shown}", shown), "{n}", entries);
    if (caughtThisRun > 0) {
        if (!note.empty()) note += ' ';
        note += services_.localized(kMarkedText);
    }
    journalNote_.setText(note);
    gameEndHint_.setText(entries > 0 ? services_.localized(touch ? kTapEggText : kClickEggText) : "");
    gameEndAction_.setText(prompt(kPadPlayOnText, kTapPlayOnText, kClickPlayOnText));
    playOn_.setText(services_.localized(kPlayOnText));
}

bool LevelWords::isPlayOn(const std::string& name) {
    return name == kPlayOnName || name == std::string(kPlayOnName) + "Text";
}

void LevelWords::showLevelComplete(int birds, const Finale* finale) {
    birdsGathered_ = birds;
    finaleShown_ = finale != nullptr;
    if (finale) {
        completeTitle_.setText(services_.localized(kFinaleText));
        completeBirds_.setText(words(kRoundBirdsText, finale->roundBirds));
        completeJournal_.setText(words(kFinaleJournalText, finale->journal));
        completeCue_.setText(words(kNextRoundText, finale->nextRound));
    } else {
        completeTitle_.setText(levelTitle(kCompleteText));
        completeBirds_.setText(words(kGatheredText, birds));
    }
    completeCard_->runAction(Action::fadeIn(kCompleteFadeSeconds));
}

void LevelWords::showNote(const std::string& text) {
    note_.setText(text);
    note_.plate()->removeAllActions();
    note_.plate()->setAlpha(1.0);
    note_.plate()->runAction(Action::sequence({Action::wait(kNoteSeconds), Action::fadeOut(kNoteFadeSeconds)}));
}

}  // namespace nestovo::level
