#pragma once

#include <cstddef>

#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "scenes/level/LevelScene.h"

namespace nestovo::level {

/// What automation, autoplay and the monkey may read of a level: its counts and the nodes a player
/// aims at, all read-only. Free to make (it refers to the level) and valid while the level lives.
/// Made from a scene that is not a level, it is empty (false) and nothing else may be asked of it.
class LevelSnapshot {
public:
    explicit LevelSnapshot(const LevelScene& level) : level_(&level) {}
    explicit LevelSnapshot(const scene::Scene& scene) : level_(dynamic_cast<const LevelScene*>(&scene)) {}
    explicit operator bool() const { return level_ != nullptr; }

    /// The set-up has completed (a level whose scene file lacks a node never gets there).
    bool ready() const { return level_->isReady(); }
    int strikes() const { return level_->strikes(); }
    double gracePeriod() const { return level_->gracePeriod(); }
    bool loopStarted() const { return level_->loopStarted(); }
    int stackPosX() const { return level_->stackPosX(); }
    int perchMaximum() const { return level_->definition().perchMaximum; }
    const state::Game& game() const { return level_->game(); }

    /// The curtain, its start label, the game-end overlay and the journal page on it.
    const scene::Node* curtain() const { return level_->curtain().get(); }
    const scene::LabelNode* startLabel() const { return level_->percMaxCaption().get(); }
    const scene::Node* gameOver() const { return level_->gameEndedOverlay().get(); }
    const scene::Node* journal() const { return level_->journal().get(); }
    /// The words: start lines, progress line, game-end page and level-complete card.
    const LevelWords& words() const { return level_->words(); }

    /// The eggs and the decoys, one of each per perch position bound.
    std::size_t eggCount() const { return level_->eggSprites().size(); }
    std::size_t decoyCount() const { return level_->decoySprites().size(); }
    const scene::SpriteNode& egg(std::size_t position) const { return *level_->eggSprites()[position]; }
    const scene::SpriteNode& decoy(std::size_t position) const { return *level_->decoySprites()[position]; }

private:
    const LevelScene* level_;
};

}  // namespace nestovo::level
