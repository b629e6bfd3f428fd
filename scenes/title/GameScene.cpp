#include "scenes/title/GameScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "levels/HexColor.h"
#include "levels/LevelCatalogue.h"
#include "levels/SceneSchema.h"
#include "levels/TitleFrames.h"
#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/Transition.h"
#include "platform/scene/View.h"
#include "scenes/shared/Cues.h"

namespace nestovo::title {

namespace schema = levels::schema;

namespace {

constexpr double kLaunchTimePerFrame = 0.125;  // 13 frames: 1.625 s
constexpr double kStartTimePerFrame = 0.0125;  // 13 frames: 0.1625 s
constexpr double kEggFadeInSeconds = 2.0;
constexpr double kEggFadeOutSeconds = 0.25;
constexpr double kResetButtonDelay = 10.0;
constexpr double kResetButtonFadeInSeconds = 1.0;
constexpr double kPresentDelay = 2.0;
constexpr double kTransitionSeconds = 2.0;

/// The colour the title fades through on its way to a level: the sky of the first level.
const Color& transitionColor() {
    static const Color color = levels::colorFromHex("#b0d6dd").value_or(Color::white());
    return color;
}

/// A name from the save file, shortened, quoted and escaped so that a hostile value stays one
/// short line.
std::string quotedName(const std::string& name) {
    return nlohmann::json(Console::echo(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

GameScene::GameScene(services::ServicesHub& services)
    : services_(services),
      game_(state::SaveStore::of(services), state::audioAllowedBy(services.audioSession())),
      resetCaption_(kResetCaptionName, 26, shared::darkInk(), shared::lightPlate()) {
    setClassName(kClassName);
}

void GameScene::update(double currentTime) {
    if (scene::View* shownIn = view()) music_.update(currentTime, shownIn->engine().audio());
}

void GameScene::didMoveToView(scene::View& view) {
    runAction(shared::titleCue());

    launchTextures_.clear();
    launchTextures_.push_back(scene::Texture::named("empty"));
    const std::string word = startWord(view);
    for (int frame = 0; frame < levels::kStartButtonFrames; ++frame)
        launchTextures_.push_back(scene::Texture::named(levels::startButtonFrame(word, frame)));
    startTextures_ = launchTextures_;
    std::reverse(startTextures_.begin(), startTextures_.end());

    auto launchAnimation = scene::Action::animate(launchTextures_, kLaunchTimePerFrame);

    bindNodes();
    egg_->runAction(scene::Action::fadeIn(kEggFadeInSeconds));
    takeSavedScene();

    startButton_->runAction(std::move(launchAnimation),
                            [this] { runAfterDelay(kResetButtonDelay, [this] { fadeInResetButton(); }); });
}

std::string GameScene::startWord(scene::View& view) const {
    const std::string english(levels::kStartButtonWord);
    const std::string word = services_.localized(english);
    if (word == english || word.empty()) return english;
    // The button's frames are pictures drawn with the word: a translation the bundle has no
    // drawing of (a catalogue newer than the art, a word with letters the dots cannot draw)
    // shows the English button rather than a broken one.
    const bool plain =
        std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    if (!plain) return english;
    const scene::ResourceBundle& bundle = view.engine().bundle();
    for (int frame = 0; frame < levels::kStartButtonFrames; ++frame)
        if (!bundle.imagePath(levels::startButtonFrame(word, frame))) return english;
    return word;
}

void GameScene::bindNodes() {
    if (auto start = childNodeWithName(std::string(schema::kStartButton))) {
        startButton_ = std::move(start);
        if (auto egg = startButton_->childNodeWithName(std::string(schema::kEgg)))
            egg_ = std::move(egg);
        else
            Console::line("Title scene has no node \"Egg\" inside \"Start\"; the egg stays inert");
    } else {
        Console::line("Title scene has no node \"Start\"; the start button stays inert");
    }
    if (auto reset = childNodeWithName(std::string(schema::kResetButton))) {
        resetButton_ = std::move(reset);
        // The button is a picture; its caption says what it does, and fades with it.
        resetCaption_.setText(services_.localized(kResetText));
        const double below = resetButton_->kind() == scene::NodeKind::Sprite
                                 ? static_cast<const scene::SpriteNode&>(*resetButton_).size().height / 2 + 34
                                 : 60;
        resetCaption_.plate()->setPosition({0, -below});
        resetButton_->addChild(resetCaption_.plate());
    } else
        Console::line("Title scene has no node \"Reset\"; the reset button stays inert");
}

void GameScene::takeSavedScene() {
    if (!game_.load()) return;
    // The name came from a file on disk: a hand-edited save, or one written by a later version
    // with levels this bundle lacks. Starting a scene that cannot be opened would leave the
    // player on an empty start button, so such a save starts LevelOne. The save itself stays as
    // it is until play writes the next one.
    const std::string& saved = game_.stack.currentScene;
    if (!levels::isLevelName(saved)) {
        Console::line("Saved scene is not a level: " + quotedName(saved) + "; starting " + nextSceneName_);
        return;
    }
    if (!view()->engine().bundle().sceneFilePath(saved)) {
        Console::line("Saved level " + quotedName(saved) + " has no scene file; starting " + nextSceneName_);
        return;
    }
    nextSceneName_ = saved;
}

void GameScene::touchesBegan(const std::vector<scene::Touch>& touches) {
    for (const auto& touch : touches) {
        const auto node = nodeAtPoint(touch.locationInNode(*this));
        if (!node) continue;
        const std::string& name = node->name();
        if (name == schema::kStartButton || name == schema::kEgg) {
            runAction(shared::bongosCue());
            startGame();
        }
        if (isResetNode(name) && !resetSelected_) {
            if (confirmingReset_)
                resetGame();
            else
                askToConfirmReset();
        } else {
            cancelReset();  // a touch anywhere else takes the question back
        }
    }
}

bool GameScene::isResetNode(const std::string& name) const {
    return name == schema::kResetButton || name == kResetCaptionName || name == std::string(kResetCaptionName) + "Text";
}

// Erasing everything the player earned is one touch away from the start button: the first touch
// only asks, and the question goes away by itself.
void GameScene::askToConfirmReset() {
    confirmingReset_ = true;
    const int request = ++confirmRequest_;
    resetCaption_.setText(services_.localized(services_.touchScreen() ? kTapToConfirmText : kClickToConfirmText));
    runAfterDelay(kConfirmSeconds, [this, request] {
        if (request == confirmRequest_) cancelReset();
    });
}

bool GameScene::cancelReset() {
    if (!confirmingReset_) return false;
    confirmingReset_ = false;
    ++confirmRequest_;
    resetCaption_.setText(services_.localized(kResetText));
    return true;
}

void GameScene::resetGame() {
    resetSelected_ = true;
    cancelReset();
    game_.stack.days = 0;
    game_.stack.currentScene = std::string(levels::kFirstLevel);
    game_.stack.perchCount = 0;
    game_.stack.round = 1;
    game_.stack.birds.clear();
    game_.save();
    game_.stack.journalTextures.clear();
    game_.save();
    nextSceneName_ = game_.stack.currentScene;
    resetButton_->setAlpha(0.0);
}

void GameScene::startGame() {
    auto startAnimation = scene::Action::animate(startTextures_, kStartTimePerFrame);
    resetButton_->setAlpha(0.0);
    egg_->runAction(scene::Action::fadeOut(kEggFadeOutSeconds));
    startButton_->removeAllActions();
    startButton_->runAction(std::move(startAnimation),
                            [this] { runAfterDelay(kPresentDelay, [this] { presentNextScene(); }); });
}

void GameScene::presentNextScene() {
    scene::View* presenter = view();
    if (!presenter) return;
    auto next = presenter->engine().loadScene(nextSceneName_);
    if (!next && nextSceneName_ != levels::kFirstLevel) {
        // The saved level's file is there but cannot be read (the loader has named the fault):
        // the first level rather than a title that no longer answers.
        Console::line("Starting " + std::string(levels::kFirstLevel) + " instead of " + quotedName(nextSceneName_));
        nextSceneName_ = std::string(levels::kFirstLevel);
        next = presenter->engine().loadScene(nextSceneName_);
    }
    if (!next && presenter->engine().sceneFileUnopenable(nextSceneName_)) {
        // Not even the first level's file opens: an empty scene of its class says so on screen
        // and offers the way back, as a level whose file lacks its nodes does, rather than a
        // start button that does nothing.
        next = presenter->engine().sceneClasses().make(nextSceneName_);
    }
    if (!next) return;
    next->setScaleMode(scene::ScaleMode::AspectFill);
    presenter->presentScene(std::move(next), scene::Transition::fadeWithColor(transitionColor(), kTransitionSeconds));
}

void GameScene::fadeInResetButton() { resetButton_->runAction(scene::Action::fadeIn(kResetButtonFadeInSeconds)); }

void GameScene::runAfterDelay(double seconds, std::function<void()> block) {
    runAction(scene::Action::wait(seconds), std::move(block));
}

}  // namespace nestovo::title
