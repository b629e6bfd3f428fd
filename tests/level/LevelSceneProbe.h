#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/level/LevelScene.h"

namespace nestovo::level {

/// What tests and benchmarks reach inside a level scene: its steps one by one (a day, a drop, a
/// catch) without waiting for the day loop, its nodes to look at, and the progress to set up a
/// case. The game itself reaches none of this: it plays a level with touches and reads it through
/// `LevelScene::snapshot()`.
class LevelSceneProbe {
public:
    explicit LevelSceneProbe(LevelScene& level) : level_(level) {}

    // ---- Setting up a case --------------------------------------------------------------------
    /// The progress the run plays on (set up a case before the step under test).
    state::Game& game() { return level_.game_; }
    const levels::LevelDefinition& definition() const { return level_.definition_; }
    /// The curtain is gone, as after its fade: events may come.
    void liftCurtain() {
        level_.curtain_->setAlpha(0.0);
        level_.run_.curtainLifted();
    }
    /// The run counts its loop as started (what a snapshot reads), without what starting it does.
    void markLoopStarted() { level_.run_.startLoop(); }
    /// The game-end page fully covers the tower, as after its fade.
    void coverWithJournal() {
        level_.gameEndedOverlay_->setAlpha(1.0);
        level_.run_.journalIn();
    }
    /// The game-end page is gone at once, its fades stopped.
    void uncoverJournal() {
        level_.gameEndedOverlay_->removeAllActions();
        level_.gameEndedOverlay_->setAlpha(0.0);
        level_.run_.journalLeaving();
    }

    // ---- Steps --------------------------------------------------------------------------------
    void layOutPerches() { level_.layOutPerches(); }
    void dayStep() { level_.dayStep(); }
    void restartAfterGameOver() { level_.restartAfterGameOver(); }
    void beginNight() { level_.beginNight(); }
    void cloudWeather() { level_.cloudWeather(); }
    void dropEggs(bool withEgg) { level_.dropEggs(withEgg); }
    void resetFallingSprites() { level_.resetFallingSprites(); }
    void addStrikes(int count) { level_.addStrikes(count); }
    void catchEgg(Point scenePoint) { level_.catchEgg(scenePoint); }
    void addPerch() { level_.carryOut(level_.run_.addPerch()); }
    void presentLevelScene(const std::string& name) { level_.presentLevelScene(name); }
    void showJournal() { level_.showJournal(); }
    void revealJournalEntry(const std::string& nodeName) { level_.revealJournalEntry(nodeName); }
    /// Reports the achievements not reported before, as a catch does while the services are on.
    void reportAchievements() {
        if (level_.services_.gameServices().enabled())
            level_.reportAchievements(level_.run_.takeUnreportedAchievements());
    }
    void showEffect(std::string_view name, Point point = {}) { level_.showEffect(name, point); }

    // ---- Nodes and textures -------------------------------------------------------------------
    const scene::NodePtr& curtain() const { return level_.curtain_; }
    const std::shared_ptr<scene::LabelNode>& percMaxCaption() const { return level_.percMaxCaption_; }
    const scene::NodePtr& preview() const { return level_.preview_; }
    const std::shared_ptr<scene::LabelNode>& caption() const { return level_.caption_; }
    const std::shared_ptr<scene::LabelNode>& hint() const { return level_.hint_; }
    const std::vector<scene::NodePtr>& strikeSprites() const { return level_.strikeSprites_; }
    const scene::NodePtr& gameEndedOverlay() const { return level_.gameEndedOverlay_; }
    const scene::NodePtr& journal() const { return level_.journal_; }
    const std::vector<scene::NodePtr>& cloudSprites() const { return level_.cloudSprites_; }
    const scene::NodePtr& environment() const { return level_.environment_; }
    const scene::NodePtr& stackNode() const { return level_.stack_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& perchSprites() const { return level_.perchSprites_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& birdSprites() const { return level_.birdSprites_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& eggSprites() const { return level_.eggSprites_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& decoySprites() const { return level_.decoySprites_; }
    const std::vector<std::vector<scene::Texture>>& perchTextures() const { return level_.perchTextures_; }
    const std::vector<scene::Texture>& cloudTextures() const { return level_.cloudTextures_; }
    const std::vector<scene::Texture>& decoyTextures() const { return level_.decoyTextures_; }
    const LevelWords& words() const { return level_.words_; }

private:
    LevelScene& level_;
};

inline LevelSceneProbe probe(LevelScene& level) { return LevelSceneProbe(level); }
inline LevelSceneProbe probe(const std::shared_ptr<LevelScene>& level) { return LevelSceneProbe(*level); }
/// Tests hold levels as const where they only look; the probe's looks change nothing.
inline LevelSceneProbe probe(const LevelScene& level) { return LevelSceneProbe(const_cast<LevelScene&>(level)); }

}  // namespace nestovo::level
