// The day loop of a level: day kinds, game end and restart, night and dawn, clouds.
#include <algorithm>

#include "levels/HexColor.h"
#include "levels/SceneSchema.h"
#include "platform/scene/Action.h"
#include "platform/scene/View.h"
#include "scenes/level/LevelScene.h"
#include "scenes/shared/Cues.h"
#include "scenes/shared/Effects.h"

namespace nestovo::level {

using scene::Action;

namespace {

constexpr double kCurtainFadeOutSeconds = 4.0;
constexpr double kCurtainFadeInSeconds = 2.0;
constexpr double kTintSeconds = 4.0;
constexpr double kNightHoldSeconds = 10.0;
constexpr double kPreviewNightFadeSeconds = 0.5;

}  // namespace

void LevelScene::startDayLoop() {
    if (!run_.startLoop()) return;
    // Events wait until the curtain has gone; one the scene file leaves transparent is gone now.
    if (curtain_->alpha() != 0.0)
        curtain_->runAction(Action::fadeOut(kCurtainFadeOutSeconds), [this] { run_.curtainLifted(); });
    else
        run_.curtainLifted();
    playCue(shared::sunriseCue());
    showEffect(shared::kSeasonEffect, {0, 0});
    dayStep();
}

void LevelScene::dayStep() {
    // Six strikes end the run: no further day until the restart.
    if (run_.gameOver()) {
        playCue(shared::gameOverCue());
        showJournal();
        // The page is the game end's to say: the curtain comes in beneath it, without its start
        // words, which belong to the start of a level.
        words_.hideStart();
        percMaxCaption_->removeAllActions();
        percMaxCaption_->setAlpha(0.0);
        gameEndedOverlay_->setZPosition(std::max(gameEndedOverlay_->zPosition(), curtain_->zPosition() + 1));
        curtain_->runAction(Action::fadeIn(kCurtainFadeInSeconds), [this] { restartAfterGameOver(); });
        return;
    }

    const DayEvents events = run_.beginDay();
    carryOut(events.due);
    if (events.clouds) {
        cloudWeather();
        dropEggs(false);
    }
    if (events.night) beginNight();
    if (events.rain) showEffect(shared::kRainEffect, {0, 0});
    if (events.eggDrop) {
        caption_->setAlpha(0.0);
        dropEggs(true);
    }

    auto nextDay = Action::sequence({Action::wait(game_.lengthOfDay), Action::run([this] { dayStep(); })});
    layOutPerches();
    const DayEnd end = run_.endDay();
    carryOut(end.due);
    if (end.tenthDay) submitScore();
    runAction(nextDay);
}

void LevelScene::restartAfterGameOver() {
    carryOut(run_.restart());
    layOutPerches();
    startDayLoop();
}

void LevelScene::beginNight() {
    if (preview_->alpha() > 0.0) preview_->runAction(Action::fadeOut(kPreviewNightFadeSeconds));
    showEffect(shared::kNightEffect, {0, 0});
    runAction(Action::colorize(levels::nightSkyColor(), 1.0, kTintSeconds));
    const auto dusk = Action::colorize(levels::blackColor(), 0.7, kTintSeconds);
    for (const auto& perch : perchSprites_) perch->runAction(dusk);
    for (const auto& bird : birdSprites_) bird->runAction(dusk);
    // The landscape under the sky darkens with it; a scene file without one simply has none.
    if (const auto backdrop = childNodeWithName(std::string(levels::schema::kBackdrop))) backdrop->runAction(dusk);
    runAction(Action::wait(kNightHoldSeconds), [this] { beginDawn(); });
}

void LevelScene::beginDawn() {
    runAction(Action::colorize(levels::sunriseColor(), 0.0, kTintSeconds), [this] { restoreLevelColor(); });
    restorePerchColors();
}

void LevelScene::restoreLevelColor() {
    // Every catalogue colour parses; white keeps a broken one from leaving the scene at night.
    runAction(Action::colorize(definition_.levelColor.value_or(levels::whiteColor()), 1.0, kTintSeconds));
}

void LevelScene::restorePerchColors() {
    const auto dawn = Action::colorize(levels::whiteColor(), 1.0, kTintSeconds);
    for (const auto& perch : perchSprites_) perch->runAction(dawn);
    for (const auto& bird : birdSprites_) bird->runAction(dawn);
    if (const auto backdrop = childNodeWithName(std::string(levels::schema::kBackdrop))) backdrop->runAction(dawn);
}

void LevelScene::cloudWeather() {
    onCloudWeather();
    for (const CloudCrossing& crossing :
         LevelRun::planClouds(view()->engine().random(), static_cast<int>(cloudSprites_.size()))) {
        const int c = crossing.cloud;
        const auto& cloud = cloudSprites_[static_cast<std::size_t>(c)];
        if (static_cast<std::size_t>(crossing.look) < cloudTextures_.size()) {
            cloud->runAction(Action::setTexture(cloudTextures_[static_cast<std::size_t>(crossing.look)]));
        }
        const double t = crossing.seconds;
        // With reduced motion the cloud comes and goes where it starts, fading instead of drifting.
        if (services_.playerSettings().reducedMotion)
            cloud->runAction(Action::moveToX(crossing.offset, 0.0));
        else
            cloud->runAction(
                Action::sequence({Action::moveToX(crossing.offset, 0.0), Action::moveToX(-crossing.offset, t)}));
        cloud->runAction(Action::fadeIn(t * 0.5), [this, c, t] { fadeOutCloud(c, t); });
    }
}

void LevelScene::fadeOutCloud(int cloud, double crossingSeconds) {
    if (cloud < 0 || static_cast<std::size_t>(cloud) >= cloudSprites_.size()) return;
    cloudSprites_[static_cast<std::size_t>(cloud)]->runAction(Action::fadeOut(crossingSeconds * 0.25));
}

}  // namespace nestovo::level
