#include "scenes/level/LevelScene.h"

#include <algorithm>
#include <string>

#include "birds/BirdFrames.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelTextures.h"
#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/services/Localization.h"
#include "scenes/shared/Cues.h"

namespace nestovo::level {

using scene::Action;

namespace {

/// The stack node's height for each perch count 1 … 12.
const std::vector<int>& stackHeights() {
    static const std::vector<int> heights{0, -45, -90, -135, -180, -225, -270, -315, -360, -405, -450, -495};
    return heights;
}

std::shared_ptr<scene::SpriteNode> asSprite(const scene::NodePtr& node) {
    if (!node || node->kind() != scene::NodeKind::Sprite) return nullptr;
    return std::static_pointer_cast<scene::SpriteNode>(node);
}

std::shared_ptr<scene::LabelNode> asLabel(const scene::NodePtr& node) {
    if (!node || node->kind() != scene::NodeKind::Label) return nullptr;
    return std::static_pointer_cast<scene::LabelNode>(node);
}

constexpr double kStackMoveSeconds = 4.0;
constexpr double kStartLabelFadeSeconds = 2.0;
constexpr int kStrikeMarkers = 6;
constexpr int kClouds = 5;

}  // namespace

LevelScene::LevelScene(const levels::LevelDefinition& definition)
    : game_(),
      strikes_(0),
      gracePeriod_(definition.gracePeriod),
      loopStarted_(false),
      levelColor_(definition.levelColor),
      levelSeason_(definition.levelSeason),
      perchMaximum_(definition.perchMaximum),
      perchRotations_(definition.perchRotations),
      perchTextureAssignments_(definition.perchTextureAssignments),
      perchTextures_(),
      birdCandidates_(definition.birdCandidates),
      birdCandidate_(0),
      nextScene_(definition.nextScene),
      curtain_(scene::Node::make()),
      percMaxCaption_(scene::LabelNode::make()),
      preview_(scene::Node::make()),
      caption_(scene::LabelNode::make()),
      gameEndedOverlay_(scene::Node::make()),
      journal_(scene::Node::make()),
      environment_(scene::Node::make()),
      stack_(scene::Node::make()),
      stackPosX_(16),
      stackPosY_(stackHeights()),
      definition_(definition),
      effects_(definition) {
    setClassName(definition.name);
}

LevelScene::~LevelScene() = default;

void LevelScene::update(double) {}

// ---- Set-up ------------------------------------------------------------------------------------

void LevelScene::reportMissingNode(std::string_view path, std::string_view requiredKind) const {
    std::string line = definition_.name + ": scene file lacks node " + std::string(path);
    if (!requiredKind.empty()) line += " as a " + std::string(requiredKind);
    Console::line(line);
}

bool LevelScene::bindNodesAndTextures() {
    // A node the engine indexes without condition must be there; a level without it cannot be
    // played, so the set-up stops at the first one missing.
    auto require = [this](const scene::NodePtr& parent, const std::string& parentPath,
                          const std::string& name) -> scene::NodePtr {
        scene::NodePtr node = parent ? parent->childNodeWithName(name) : nullptr;
        if (!node) reportMissingNode(parentPath.empty() ? name : parentPath + "/" + name);
        return node;
    };
    auto requireLabel = [this, &require](const scene::NodePtr& parent, const std::string& parentPath,
                                         const std::string& name) -> std::shared_ptr<scene::LabelNode> {
        scene::NodePtr node = parent ? parent->childNodeWithName(name) : nullptr;
        auto label = asLabel(node);
        if (!label) reportMissingNode(parentPath + "/" + name, node ? "label" : "");
        return label;
    };
    auto requireSprite = [this](const scene::NodePtr& parent, const std::string& parentPath,
                                const std::string& name) -> std::shared_ptr<scene::SpriteNode> {
        scene::NodePtr node = parent ? parent->childNodeWithName(name) : nullptr;
        auto sprite = asSprite(node);
        if (!sprite) reportMissingNode(parentPath + "/" + name, node ? "sprite" : "");
        return sprite;
    };
    const scene::NodePtr self = shared_from_this();

    // 2. The curtain and the start label.
    auto curtain = require(self, "", "Curtain");
    if (!curtain) return false;
    curtain_ = curtain;
    auto caption = requireLabel(curtain_, "Curtain", "PerchMaximum");
    if (!caption) return false;
    percMaxCaption_ = caption;

    // 3. The environment and the stack node.
    auto environment = require(self, "", "Environment");
    if (!environment) return false;
    environment_ = environment;
    auto stack = require(environment_, "Environment", "Stack");
    if (!stack) return false;
    stack_ = stack;

    // 4. The sighting preview and its caption.
    auto preview = require(self, "", "Preview");
    if (!preview) return false;
    preview_ = preview;
    auto previewCaption = requireLabel(preview_, "Preview", "Caption");
    if (!previewCaption) return false;
    caption_ = previewCaption;

    // 5. The six strike markers (the strike display indexes all of them).
    auto strikes = require(self, "", "Strikes");
    if (!strikes) return false;
    for (int j = 0; j < kStrikeMarkers; ++j) {
        auto marker = require(strikes, "Strikes", "Strike-" + std::to_string(j));
        if (!marker) return false;
        strikeSprites_.push_back(marker);
    }
    if (definition_.tutorial) {
        auto hint = requireLabel(strikeSprites_.front(), "Strike-0", "Hint");
        if (!hint) return false;
        hint_ = hint;
    }

    // 6. The game-end overlay and the journal page.
    auto overlay = require(self, "", "GameOver");
    if (!overlay) return false;
    gameEndedOverlay_ = overlay;
    auto journal = require(gameEndedOverlay_, "GameOver", "Journal");
    if (!journal) return false;
    journal_ = journal;

    // 7. The level's texture set.
    loadLevelTextures();

    // 8. The perch positions: frame list, perch, bird, egg and decoy of each.
    for (int i = 0; i < perchMaximum_; ++i) {
        const int assignment = perchTextureAssignments_[static_cast<std::size_t>(i)];
        game_.stack.textures.push_back(perchTextures_[static_cast<std::size_t>(assignment)]);
        const std::string index = std::to_string(i);
        auto perch = requireSprite(stack_, "Stack", "Perch-" + index);
        if (!perch) return false;
        perchSprites_.push_back(perch);
        auto bird = requireSprite(stack_, "Stack", "Bird-" + index);
        if (!bird) return false;
        birdSprites_.push_back(bird);
        auto egg = requireSprite(bird, "Bird-" + index, "Egg");
        if (!egg) return false;
        eggSprites_.push_back(egg);
        auto decoy = requireSprite(bird, "Bird-" + index, "Decoy");
        if (!decoy) return false;
        decoySprites_.push_back(decoy);
    }

    // 9. The clouds.
    for (int c = 0; c < kClouds; ++c) {
        auto cloud = require(stack_, "Stack", "Cloud-" + std::to_string(c));
        if (!cloud) return false;
        cloudSprites_.push_back(cloud);
    }
    return true;
}

void LevelScene::didMoveToView(scene::View&) {
    if (setUpStarted_) return;  // presented again: the level is already set up
    setUpStarted_ = true;

    // 1. This level is the one being played, unless the save names another.
    game_.stack.currentScene = definition_.name;

    // 2 … 9. A scene file without a node the engine needs cannot be played: the player gets a
    // message on the curtain and a way back instead of a blank curtain.
    if (!bindNodesAndTextures()) {
        showMessage(services::localized(kDamagedLevelText));
        return;
    }
    bound_ = true;

    // 10. The saved progress. A saved scene this bundle cannot open (a hand-edited save, or one
    // from a later version) is why the title has started this level instead; play saves this
    // level from now on rather than keep sending the next launch the long way round.
    game_.load();
    const std::string& saved = game_.stack.currentScene;
    if (saved != definition_.name &&
        (!levels::isLevelName(saved) || !scene::ResourceBundle::shared().sceneFilePath(saved))) {
        game_.stack.currentScene = definition_.name;
    }
    if (game_.stack.perchCount > perchMaximum_) {
        // A save written while another level was played can hold more perches than this one has.
        Console::line(definition_.name + ": saved perch count " + std::to_string(game_.stack.perchCount) +
                      " lowered to " + std::to_string(perchMaximum_));
        game_.stack.perchCount = perchMaximum_;
    }

    // 11. At least one perch.
    if (game_.stack.perchCount == 0) giveFirstPerch();

    // 12, 13. The perches, and the stack node at its height at once.
    layOutPerches();
    if (game_.stack.perchCount >= 1) {
        const int n = std::min(game_.stack.perchCount, static_cast<int>(stackPosY_.size()));
        stack_->setPosition({stack_->position().x, static_cast<double>(stackPosY_[static_cast<std::size_t>(n - 1)])});
    }

    // 14. The start label.
    percMaxCaption_->setText(startLabelText());
    percMaxCaption_->runAction(Action::fadeIn(kStartLabelFadeSeconds));
    ready_ = true;
}

// ---- Variants ----------------------------------------------------------------------------------

void LevelScene::addPerch() {
    if (game_.stack.perchCount >= perchMaximum_) return;
    ++game_.stack.perchCount;
    Console::line("Perch added");
    game_.save();
}

void LevelScene::giveFirstPerch() {
    if (definition_.diagnostic) {
        addPerch();
    } else if (perchMaximum_ >= 1) {
        game_.stack.perchCount = 1;
        game_.save();
    }
}

void LevelScene::raisePerchCountAfterCatch() {
    auto& stack = game_.stack;
    if (stack.perchCount >= static_cast<int>(stack.birds.size())) return;
    if (definition_.diagnostic) {
        addPerch();  // keeps the perch maximum itself
    } else if (stack.perchCount < perchMaximum_) {
        ++stack.perchCount;
        game_.save();
    }
}

void LevelScene::onStarterAdded() {
    if (definition_.diagnostic) Console::line("Added new starter");
}

void LevelScene::onEggPositionChosen(int position) {
    if (!definition_.diagnostic) return;
    Console::line("Egg sprite index:");
    Console::line(std::to_string(position));
}

void LevelScene::onCloudWeather() {
    if (definition_.diagnostic) Console::line("Weather event");
}

void LevelScene::onMissedEgg() {
    if (definition_.tutorial) hint_->setText(services::localized(kTutorialMissedEggText));
}

void LevelScene::onDecoyTouched() {
    if (definition_.tutorial) hint_->setText(services::localized(kTutorialDecoyText));
}

std::string LevelScene::startLabelText() const {
    return definition_.tutorial ? services::localized(kTutorialStartText) : std::to_string(perchMaximum_);
}

// ---- Textures and layout -----------------------------------------------------------------------

void LevelScene::loadLevelTextures() {
    levels::LevelTextures set = levels::loadLevelTextures(definition_);
    cloudTextures_ = std::move(set.cloudTextures);
    decoyTextures_ = std::move(set.decoyTextures);
    perchTextures_ = std::move(set.perchTextures);
}

int LevelScene::frameNumber(int sum) {
    // The frame lists hold 72 frames but wrap with period 71: a sum of 72 shows frame 1.
    // Loops rather than one correction keep any sum in range.
    while (sum < 0) sum += 71;
    while (sum > 71) sum -= 71;
    return sum;
}

void LevelScene::layOutPerches() {
    if (!bound_) return;  // a scene file that lacks nodes leaves nothing to lay out
    const auto& stack = game_.stack;
    const int r = stack.rotation;
    const int n = stack.perchCount;

    stack_->removeAllActions();
    if (n >= 1) {
        const int height = std::min(n, static_cast<int>(stackPosY_.size()));
        stack_->runAction(Action::moveToY(stackPosY_[static_cast<std::size_t>(height - 1)], kStackMoveSeconds));
    }
    const int positions = std::min<int>(perchMaximum_, static_cast<int>(perchSprites_.size()));
    const int birds = static_cast<int>(stack.birds.size());
    // Six strikes hide the birds until the restart lays the perches out again; a drag or a day
    // step in between turns the tower without bringing them back.
    const double birdAlpha = strikes_ >= kStrikesHidingBirds ? 0.0 : 1.0;
    for (int i = 0; i < positions; ++i) {
        const auto& perch = perchSprites_[static_cast<std::size_t>(i)];
        const auto& bird = birdSprites_[static_cast<std::size_t>(i)];
        if (i < n) {
            const int f = frameNumber(r + perchRotations_[static_cast<std::size_t>(i)]);
            if (static_cast<std::size_t>(i) < stack.textures.size()) {
                perch->runAction(Action::setTexture(stack.textures[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)]));
            }
            perch->setAlpha(1.0);
            if (i < birds) {
                // The species' shared frame table: the same 72 textures Bird::rotationTextures
                // lists, without building a new list for every perch on every drag event.
                const auto& frames = birds::rotationTextureTable(stack.birds[static_cast<std::size_t>(i)].type());
                bird->runAction(Action::setTexture(frames[static_cast<std::size_t>(f)]));
                bird->setAlpha(birdAlpha);
            }
        } else {
            perch->setAlpha(0.0);
            bird->setAlpha(0.0);
        }
    }
}

// ---- Cues and effects --------------------------------------------------------------------------

void LevelScene::playCue(const scene::ActionPtr& cue) { shared::playCue(*this, game_, cue); }

void LevelScene::showEffect(std::string_view name, Point point) { effects_.showEffect(*this, name, point); }

void LevelScene::removeEffect(std::string_view name) { effects_.removeEffect(*this, name); }

}  // namespace nestovo::level
