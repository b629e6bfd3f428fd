#include "scenes/level/LevelScene.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "birds/BirdFrames.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelTextures.h"
#include "levels/SceneSchema.h"
#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/scene/View.h"
#include "scenes/shared/Cues.h"
#include "scenes/shared/Effects.h"

namespace nestovo::level {

using scene::Action;
namespace schema = levels::schema;

namespace {

constexpr double kStackMoveSeconds = 4.0;
constexpr double kStartLabelFadeSeconds = 2.0;
// The largest text the player can choose: the start card's lines make room for it.
constexpr double kLargestTextScale = services::PlayerSettings::kLargeTextScale;
constexpr double kNoteGap = 8.0;  // between the start label and the relaxed note

}  // namespace

LevelScene::LevelScene(const levels::LevelDefinition& definition, services::ServicesHub& services)
    : definition_(definition),
      services_(services),
      game_(state::SaveStore::of(services), state::audioAllowedBy(services.audioSession())),
      run_(definition, game_),
      perchTextures_(),
      curtain_(scene::Node::make()),
      percMaxCaption_(scene::LabelNode::make()),
      preview_(scene::Node::make()),
      caption_(scene::LabelNode::make()),
      gameEndedOverlay_(scene::Node::make()),
      journal_(scene::Node::make()),
      environment_(scene::Node::make()),
      stack_(scene::Node::make()),
      effects_(definition),
      // Another program's audio asking for silence silences the ambience as it does the cues.
      music_(game_.allowsAudio ? shared::seasonBed(definition) : std::string()),
      words_(definition, services) {
    setClassName(definition.name);
}

LevelScene::~LevelScene() = default;

// ---- Set-up ------------------------------------------------------------------------------------

void LevelScene::reportMissingNode(std::string_view path, std::string_view requiredKind) const {
    std::string line = definition_.name + ": scene file lacks node " + std::string(path);
    if (!requiredKind.empty()) line += " as a " + std::string(requiredKind);
    Console::line(line);
}

bool LevelScene::bindNodesAndTextures() {
    // A node the engine indexes without condition must be there; a level without it cannot be
    // played, so the set-up stops at the first one missing. Each entry binds one node by its name
    // below a node bound before it (the scene itself for a top-level node); the parent is read
    // when the entry's turn comes, so an entry may hang below one bound earlier in its table.
    enum class Kind { Any, Sprite, Label };
    struct Binding {
        const scene::NodePtr* parent;
        std::string parentPath;
        std::string_view name;
        Kind kind;
    };
    auto bind = [this](const Binding& b) -> scene::NodePtr {
        scene::NodePtr node = *b.parent ? (*b.parent)->childNodeWithName(std::string(b.name)) : nullptr;
        const std::string path = b.parentPath.empty() ? std::string(b.name) : b.parentPath + "/" + std::string(b.name);
        const bool rightKind =
            node && (b.kind == Kind::Any || (b.kind == Kind::Sprite && node->kind() == scene::NodeKind::Sprite) ||
                     (b.kind == Kind::Label && node->kind() == scene::NodeKind::Label));
        if (!rightKind) {
            const char* kindName = b.kind == Kind::Sprite ? "sprite" : b.kind == Kind::Label ? "label" : "";
            reportMissingNode(path, node ? kindName : "");
            return nullptr;
        }
        return node;
    };
    auto bindAll = [&bind](std::initializer_list<std::pair<Binding, scene::NodePtr*>> table) {
        for (const auto& [binding, into] : table) {
            scene::NodePtr node = bind(binding);
            if (!node) return false;
            *into = std::move(node);
        }
        return true;
    };
    const scene::NodePtr self = shared_from_this();
    const std::string curtainPath(schema::kCurtain), previewPath(schema::kPreview),
        environmentPath(schema::kEnvironment), overlayPath(schema::kGameOver), stackPath(schema::kStack);

    // 2 … 4. The curtain and its start label, the environment and its stack, the sighting preview
    // and its caption, in the order they are looked up.
    scene::NodePtr caption, previewCaption;
    if (!bindAll({{{&self, "", schema::kCurtain, Kind::Any}, &curtain_},
                  {{&curtain_, curtainPath, schema::kStartLabel, Kind::Label}, &caption}}))
        return false;
    percMaxCaption_ = std::static_pointer_cast<scene::LabelNode>(caption);
    if (!bindAll({{{&self, "", schema::kEnvironment, Kind::Any}, &environment_},
                  {{&environment_, environmentPath, schema::kStack, Kind::Any}, &stack_},
                  {{&self, "", schema::kPreview, Kind::Any}, &preview_},
                  {{&preview_, previewPath, schema::kPreviewCaption, Kind::Label}, &previewCaption}}))
        return false;
    caption_ = std::static_pointer_cast<scene::LabelNode>(previewCaption);

    // 5. The strike markers (the strike display indexes all of them), and the tutorial's hint.
    scene::NodePtr strikes;
    if (!bindAll({{{&self, "", schema::kStrikes, Kind::Any}, &strikes}})) return false;
    for (int j = 0; j < schema::kStrikesPerGame; ++j) {
        scene::NodePtr marker = bind({&strikes, std::string(schema::kStrikes), schema::strikeMarkerName(j), Kind::Any});
        if (!marker) return false;
        strikeSprites_.push_back(std::move(marker));
    }
    if (definition_.tutorial) {
        scene::NodePtr hint = bind({&strikeSprites_.front(), schema::strikeMarkerName(0), schema::kHint, Kind::Label});
        if (!hint) return false;
        hint_ = std::static_pointer_cast<scene::LabelNode>(hint);
    }

    // 6. The game-end overlay and the journal page.
    if (!bindAll({{{&self, "", schema::kGameOver, Kind::Any}, &gameEndedOverlay_},
                  {{&gameEndedOverlay_, overlayPath, schema::kJournal, Kind::Any}, &journal_}}))
        return false;

    // 7. The level's texture set.
    loadLevelTextures();

    // 8. The perch positions: frame list, perch, bird, egg and decoy of each.
    auto asSprite = [](const scene::NodePtr& node) { return std::static_pointer_cast<scene::SpriteNode>(node); };
    for (int i = 0; i < definition_.perchMaximum; ++i) {
        // The catalogue gives every perch position an offset and a family of its texture set.
        assert(static_cast<std::size_t>(i) < definition_.perchTextureAssignments.size() &&
               static_cast<std::size_t>(i) < definition_.perchRotations.size());
        const int assignment = definition_.perchTextureAssignments[static_cast<std::size_t>(i)];
        assert(assignment >= 0 && static_cast<std::size_t>(assignment) < perchTextures_.size());
        run_.addPerchTextures(perchTextures_[static_cast<std::size_t>(assignment)]);
        const std::string perchName = schema::perchName(i), birdName = schema::birdName(i);
        scene::NodePtr perch, bird, egg, decoy;
        if (!bindAll({{{&stack_, stackPath, perchName, Kind::Sprite}, &perch},
                      {{&stack_, stackPath, birdName, Kind::Sprite}, &bird}}))
            return false;
        if (!bindAll({{{&bird, birdName, schema::kEgg, Kind::Sprite}, &egg},
                      {{&bird, birdName, schema::kDecoy, Kind::Sprite}, &decoy}}))
            return false;
        perchSprites_.push_back(asSprite(perch));
        birdSprites_.push_back(asSprite(bird));
        eggSprites_.push_back(asSprite(egg));
        decoySprites_.push_back(asSprite(decoy));
    }

    // 9. The clouds.
    for (int c = 0; c < schema::kCloudSprites; ++c) {
        scene::NodePtr cloud = bind({&stack_, stackPath, schema::cloudName(c), Kind::Any});
        if (!cloud) return false;
        cloudSprites_.push_back(std::move(cloud));
    }
    return true;
}

void LevelScene::didMoveToView(scene::View&) {
    if (setUpStarted_) return;  // presented again: the level is already set up
    setUpStarted_ = true;

    // 1. This level is the one being played, unless the save names another.
    run_.enterLevel();

    // 2 … 9. A scene file without a node the engine needs cannot be played: the player gets a
    // message on the curtain and a way back instead of a blank curtain.
    if (!bindNodesAndTextures()) {
        showMessage(services_.localized(kDamagedLevelText));
        return;
    }
    bound_ = true;
    words_.attach(*this, *curtain_, *percMaxCaption_, *gameEndedOverlay_);
    pinHud();

    // 10. The saved progress. A saved scene this bundle cannot open (a hand-edited save, one
    // from a later version, a damaged scene file) is why the title has started this level
    // instead; play saves this level from now on rather than keep sending the next launch the
    // long way round.
    game_.load();
    const std::string& saved = game_.stack.currentScene;
    const scene::EngineContext& engine = view()->engine();
    const bool savedSceneOpens =
        saved == definition_.name ||
        (levels::isLevelName(saved) && engine.bundle().sceneFilePath(saved) && !engine.sceneFileUnopenable(saved));
    // 11. Within this level's perches, and at least one.
    carryOut(run_.adoptSavedProgress(savedSceneOpens));

    // 12, 13. The perches, and the stack node at its height at once.
    layOutPerches();
    if (game_.stack.perchCount >= 1)
        stack_->setPosition({stack_->position().x, static_cast<double>(schema::stackHeight(game_.stack.perchCount))});

    // 14. The start label.
    percMaxCaption_->setText(startLabelText());
    refreshRelaxedNote();
    percMaxCaption_->runAction(Action::fadeIn(kStartLabelFadeSeconds));
    words_.showStart(kStartLabelFadeSeconds, game_.stack.round);
    ready_ = true;
}

// ---- Variants ----------------------------------------------------------------------------------

void LevelScene::onEggPositionChosen(int position) {
    if (!definition_.diagnostic) return;
    Console::line("Egg sprite index:");
    Console::line(std::to_string(position));
}

void LevelScene::onCloudWeather() {
    if (definition_.diagnostic) Console::line("Weather event");
}

void LevelScene::onMissedEgg() {
    if (definition_.tutorial) hint_->setText(services_.localized(kTutorialMissedEggText));
}

void LevelScene::onDecoyTouched() {
    if (definition_.tutorial) hint_->setText(services_.localized(kTutorialDecoyText));
}

std::string LevelScene::startLabelText() const {
    return definition_.tutorial ? services_.localized(kTutorialStartText) : std::to_string(definition_.perchMaximum);
}

void LevelScene::refreshRelaxedNote() {
    auto note = std::dynamic_pointer_cast<scene::LabelNode>(percMaxCaption_->childNodeWithName(kRelaxedNoteName));
    if (!services_.playerSettings().relaxed) {
        if (note) note->removeFromParent();
        words_.placeStartLines(words_.startLabelFoot());
        return;
    }
    if (!note) {
        note = scene::LabelNode::make();
        note->setName(kRelaxedNoteName);
        note->setFontName("DejaVu Sans Bold");
        note->setFontColor(percMaxCaption_->fontColor());
        note->setVerticalAlignment(scene::VerticalAlignment::Top);
        percMaxCaption_->addChild(note);
    }
    // Under the start label, across the playfield at most.
    constexpr double kNoteSize = 34.0;
    constexpr double kNoteWidth = schema::kSceneWidth - 2 * 24.0;
    note->setText(services_.localized(kRelaxedNoteText));
    note->setFontSize(kNoteSize);
    if (const double width = note->textBox().width; width > kNoteWidth)
        note->setFontSize(kNoteSize * kNoteWidth / width);
    note->setMaximumWidth(kNoteWidth);
    // Under the label as the largest text draws it.
    const auto label = percMaxCaption_->textBoxAtSize(
        percMaxCaption_->scaledFontSize(kLargestTextScale, static_cast<double>(schema::kSceneWidth)));
    note->setPosition({0, label.y - kNoteGap});
    // The start lines make room under the note, as tall as the largest text draws it.
    const double drawnHeight = note->textBoxAtSize(note->scaledFontSize(kLargestTextScale, kNoteWidth)).height;
    const double noteFoot = percMaxCaption_->position().y + note->position().y - drawnHeight;
    words_.placeStartLines(std::min(words_.startLabelFoot(), noteFoot));
}

// ---- Textures and layout -----------------------------------------------------------------------

void LevelScene::loadLevelTextures() {
    levels::LevelTextures set = levels::loadLevelTextures(definition_);
    cloudTextures_ = std::move(set.cloudTextures);
    decoyTextures_ = std::move(set.decoyTextures);
    perchTextures_ = std::move(set.perchTextures);
}

void LevelScene::layOutPerches() {
    if (!bound_) return;  // a scene file that lacks nodes leaves nothing to lay out
    const auto& stack = game_.stack;
    const int r = stack.rotation;
    const int n = stack.perchCount;

    stack_->removeAllActions();
    if (n >= 1) stack_->runAction(Action::moveToY(schema::stackHeight(n), kStackMoveSeconds));
    const int positions = std::min<int>(definition_.perchMaximum, static_cast<int>(perchSprites_.size()));
    const int birds = static_cast<int>(stack.birds.size());
    // Six strikes hide the birds until the restart lays the perches out again; a drag or a day
    // step in between turns the tower without bringing them back.
    const double birdAlpha = run_.gameOver() ? 0.0 : 1.0;
    for (int i = 0; i < positions; ++i) {
        const auto& perch = perchSprites_[static_cast<std::size_t>(i)];
        const auto& bird = birdSprites_[static_cast<std::size_t>(i)];
        if (i < n) {
            const int f = schema::rotationFrame(r + definition_.perchRotations[static_cast<std::size_t>(i)]);
            if (static_cast<std::size_t>(i) < stack.textures.size()) {
                perch->runAction(
                    Action::setTexture(stack.textures[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)]));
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
    refreshProgress();
}

void LevelScene::refreshProgress() {
    const int strikesLeft = std::max(0, levels::schema::kStrikesPerGame - run_.strikes());
    // Under the game-end page the page speaks; the line comes back once it is cleared.
    words_.showProgress(static_cast<int>(game_.stack.birds.size()), definition_.perchMaximum, strikesLeft,
                        run_.loopStarted() && !run_.gameOver() && gameEndedOverlay_->alpha() == 0.0);
}

// ---- What the run asks for -----------------------------------------------------------------------

void LevelScene::carryOut(const Due& due) {
    for (const Due::Step& step : due.steps()) {
        if (step.save)
            game_.save();
        else
            Console::line(step.line);
    }
}

// ---- Cues and effects --------------------------------------------------------------------------

void LevelScene::playCue(const scene::ActionPtr& cue) { shared::playCue(*this, game_, cue); }

void LevelScene::showEffect(std::string_view name, Point point) {
    effects_.showEffect(*this, name, point, services_.playerSettings().reducedMotion);
    // The ambience follows the weather the day cycle shows.
    if (name == shared::kNightEffect) music_.nightFalls();
    if (name == shared::kRainEffect) music_.rainBegins();
}

void LevelScene::update(double currentTime) {
    words_.followInput();
    if (scene::View* shownIn = view()) music_.update(currentTime, shownIn->engine().audio());
}

}  // namespace nestovo::level
