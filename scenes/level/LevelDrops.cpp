// Drops of eggs and decoys, catches, strikes and the completion of a level.
#include <string>

#include "birds/BirdFrames.h"
#include "levels/LevelCatalogue.h"
#include "levels/SceneSchema.h"
#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/Transition.h"
#include "platform/scene/View.h"
#include "scenes/level/LevelScene.h"
#include "scenes/shared/Cues.h"
#include "scenes/shared/Effects.h"

namespace nestovo::level {

using scene::Action;

namespace {

constexpr double kLevelCompleteSeconds = 2.5;
constexpr double kFinaleSeconds = 6.0;
constexpr double kFlingStart = 20.0;
constexpr double kFlingSeconds = 0.5;
constexpr double kFlingRise = 20.0;
constexpr double kFallToY = -2000.0;
constexpr double kFallSeconds = 2.0;
constexpr double kEndFadeSeconds = 0.1;
constexpr double kAppearSeconds = 0.25;
constexpr double kSpinSeconds = 3.5;
constexpr double kStrikeFadeInSeconds = 1.0;
constexpr double kStrikeShownSeconds = 3.0;
constexpr double kStrikeFadeOutSeconds = 0.5;
constexpr double kLevelCrossFadeSeconds = 2.0;

}  // namespace

void LevelScene::dropEggs(bool withEgg) {
    const DropPlan plan = run_.planDrop(view()->engine().random(), withEgg, decoySprites_.size(), decoyTextures_.size(),
                                        eggSprites_.size());
    playCue(shared::checkInCue());
    if (!plan.launches) return;

    for (std::size_t d = 0; d < decoySprites_.size(); ++d) {
        const auto look = static_cast<std::size_t>(plan.decoyLooks[d]);
        if (look < decoyTextures_.size()) decoySprites_[d]->runAction(Action::setTexture(decoyTextures_[look]));
    }
    if (plan.includesEgg) onEggPositionChosen(plan.eggPosition);

    const auto& candidates = definition_.birdCandidates;
    const std::string candidate = static_cast<std::size_t>(plan.candidate) < candidates.size()
                                      ? candidates[static_cast<std::size_t>(plan.candidate)]
                                      : "";
    for (std::size_t i = 0; i < plan.flights.size(); ++i) {
        const Launch& launch = plan.flights[i];
        const auto spin = Action::rotateTo(launch.spin, kSpinSeconds);
        const double flingX =
            launch.right ? (100 + launch.distance) + kFlingStart : -(100 + launch.distance) + kFlingStart;
        const auto fall = Action::sequence({
            Action::moveToX(launch.right ? kFlingStart : -kFlingStart, 0.0),
            Action::moveBy(flingX, kFlingRise, kFlingSeconds),
            Action::wait(services_.playerSettings().hoverSeconds(run_.gracePeriod())),
            Action::moveToY(kFallToY, kFallSeconds),
            Action::fadeOut(kEndFadeSeconds),
        });

        const bool isEgg = static_cast<int>(i) == plan.eggPosition;
        const auto& sprite = isEgg ? eggSprites_[i] : decoySprites_[i];
        if (isEgg) sprite->runAction(Action::setTexture(scene::Texture::named(birds::eggImageName(candidate))));
        sprite->runAction(Action::scaleTo(0.0, 0.0));
        sprite->runAction(Action::scaleTo(1.0, kAppearSeconds));
        sprite->runAction(Action::fadeIn(kAppearSeconds));
        sprite->runAction(spin);
        if (isEgg) {
            sprite->runAction(fall, [this] { missedEgg(); });
        } else if (i == 0 && !plan.includesEgg) {
            sprite->runAction(fall, [this] { resetFallingSprites(); });
        } else {
            sprite->runAction(fall);
        }
    }
}

void LevelScene::resetFallingSprites() {
    const auto reset = [](const std::shared_ptr<scene::SpriteNode>& sprite) {
        sprite->removeAllActions();
        sprite->setAlpha(0.0);
        sprite->setPosition({0, 0});
        sprite->runAction(Action::rotateTo(0.0, 0.0));
    };
    for (const auto& egg : eggSprites_) reset(egg);
    for (const auto& decoy : decoySprites_) reset(decoy);
}

void LevelScene::missedEgg() {
    onMissedEgg();
    addStrikes(1);
    resetFallingSprites();
}

void LevelScene::addStrikes(int count) {
    run_.addStrikes(count);
    const int strikes = run_.strikes();
    if (count < 1 || strikes < 1) return;
    for (int j = 0; j < static_cast<int>(strikeSprites_.size()); ++j) {
        const auto& marker = strikeSprites_[static_cast<std::size_t>(j)];
        if (j < strikes) {
            marker->runAction(Action::fadeIn(kStrikeFadeInSeconds));
        } else {
            marker->setAlpha(0.0);
        }
    }
    // The last marker's timer hides the whole row.
    if (strikeSprites_.size() >= static_cast<std::size_t>(levels::schema::kStrikesPerGame)) {
        strikeSprites_.back()->runAction(Action::wait(kStrikeShownSeconds), [this] { hideStrikes(); });
    }
    if (run_.gameOver()) {
        for (const auto& bird : birdSprites_) bird->setAlpha(0.0);
    }
    refreshProgress();
}

void LevelScene::hideStrikes() {
    const auto fade = Action::fadeOut(kStrikeFadeOutSeconds);
    for (const auto& marker : strikeSprites_) marker->runAction(fade);
}

void LevelScene::catchEgg(Point scenePoint) {
    playCue(shared::clickCue());
    showEffect(shared::kPoofEffect, scenePoint);
    resetFallingSprites();

    const CatchOutcome outcome = run_.catchEgg(services_.gameServices().enabled());
    switch (outcome.kind) {
        case Catch::Nothing: return;
        case Catch::LevelComplete: return advanceToNextLevel(outcome, shared::clickCue());
        case Catch::BirdAdded: break;
    }
    // The tower's growth and the catch are saved before the newcomer is shown (both saves are
    // the run's to ask for).
    carryOut(outcome.due);
    preview_->removeAllActions();
    layOutPerches();
    showPreview();
    noteBirdOutOfSight();
    reportAchievements(outcome.achievements);
}

void LevelScene::advanceToNextLevel(const CatchOutcome& completion, const scene::ActionPtr& cueOfTheCatch) {
    // The scene is on its way out: a touch in the frame before the next level shows would lay
    // out a tower whose perch count is already 0.
    handedOver_ = true;
    removeAllActions();
    // Stopping the scene's actions stops the cues run on it this frame; a cue once started is
    // never stopped, so the completing catch's click is run again, ahead of the bongos.
    if (cueOfTheCatch) playCue(cueOfTheCatch);
    playCue(shared::bongosCue());
    if (game_.allowsAudio && view()) music_.levelCompleted(view()->engine().audio());
    // The player sees what they finished before the next level comes; the save already names
    // the next level, so quitting during the card loses nothing.
    if (completion.finale) {
        // The round's last level: the card tells the whole round, and stays longer.
        const LevelWords::Finale finale{levels::roundPerches(game_.stack.round - 1),
                                        static_cast<int>(game_.stack.journalTextures.size()), game_.stack.round};
        words_.showLevelComplete(completion.birdsGathered, &finale);
    } else {
        words_.showLevelComplete(completion.birdsGathered);
    }
    carryOut(completion.due);
    runAction(Action::wait(completion.finale ? kFinaleSeconds : kLevelCompleteSeconds),
              [this] { presentLevelScene(definition_.nextScene); });
}

void LevelScene::presentLevelScene(const std::string& levelName) {
    auto next = view()->engine().loadScene(levelName);
    if (!next) {
        // Missing or damaged: without a way out the finished level would stand still for ever.
        Console::line(definition_.name + ": cannot open the next level " + Console::echo(levelName));
        showMessage(services_.localized(kMissingNextLevelText));
        return;
    }
    next->setScaleMode(scene::ScaleMode::AspectFill);
    // The hand-over waits for this scene's next frame: a view pauses the outgoing scene for the
    // whole cross-fade, and the cue just run on this scene (the bongos) must start first.
    runAction(Action::run([this, next] {
        if (scene::View* shownIn = view())
            shownIn->presentScene(next, scene::Transition::crossFade(kLevelCrossFadeSeconds));
    }));
}

}  // namespace nestovo::level
