#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/services/ServicesHub.h"
#include "scenes/shared/MusicDirector.h"
#include "scenes/shared/PlateLine.h"
#include "state/Game.h"

namespace nestovo::title {

/// The title scene: draws its start button with a short animation, fades in an egg, offers a
/// reset button after a pause, and on a touch of the start button or the egg hands over to the
/// saved level (or LevelOne when there is no save, or after a reset).
class GameScene : public scene::Scene {
public:
    /// The scene class name and the name of its scene file.
    static constexpr const char* kClassName = "GameScene";

    /// A title played with `services` (they must outlive the scene).
    explicit GameScene(services::ServicesHub& services);

    /// Set-up: title cue, animation frames, node binding, egg fade-in, save file, launch animation.
    void didMoveToView(scene::View& view) override;
    void update(double currentTime) override;
    /// Start or Egg starts play (every time). Reset asks once more ("ResetCaption" says so); a
    /// second touch within a few seconds starts a new game on disk (once), any other touch
    /// cancels.
    void touchesBegan(const std::vector<scene::Touch>& touches) override;

    /// Plays the start animation backwards over the button and presents the next scene 2 s later.
    void startGame();
    /// Loads the scene named by nextSceneName() and presents it with a 2-second fade; nothing
    /// happens when the bundle has no such scene.
    void presentNextScene();
    /// Fades the reset button in over 1 s.
    void fadeInResetButton();
    /// Takes back a reset that waits for its second touch; false when none was waiting.
    bool cancelReset();
    /// True while the reset waits for its second touch.
    bool confirmingReset() const { return confirmingReset_; }
    /// The words under the reset button: what it does, or how to confirm it.
    const shared::PlateLine& resetCaption() const { return resetCaption_; }

    /// Player-facing texts (English; shown through the translations).
    static constexpr const char* kResetText = "Erase progress";
    static constexpr const char* kClickToConfirmText = "Click again to erase all progress";
    static constexpr const char* kTapToConfirmText = "Tap again to erase all progress";
    static constexpr const char* kResetCaptionName = "ResetCaption";
    /// How long the reset waits for its second touch.
    static constexpr double kConfirmSeconds = 4.0;

    /// Runs `block` after `seconds`, as a wait run on this scene.
    void runAfterDelay(double seconds, std::function<void()> block);

    // Read access for automation and tests.
    state::Game& game() { return game_; }
    const state::Game& game() const { return game_; }
    const std::string& nextSceneName() const { return nextSceneName_; }
    bool resetSelected() const { return resetSelected_; }
    const scene::NodePtr& startButton() const { return startButton_; }
    const scene::NodePtr& egg() const { return egg_; }
    const scene::NodePtr& resetButton() const { return resetButton_; }
    const std::vector<scene::Texture>& launchTextures() const { return launchTextures_; }
    const std::vector<scene::Texture>& startTextures() const { return startTextures_; }

private:
    /// The word the start button is drawn with: the player's language's, when the bundle has
    /// that drawing, otherwise the English one.
    std::string startWord(scene::View& view) const;
    void bindNodes();
    void takeSavedScene();
    void resetGame();
    void askToConfirmReset();
    bool isResetNode(const std::string& name) const;

    // Placeholders until set-up finds the scene file's nodes; a node the file lacks keeps its
    // placeholder, which is in no tree, so nothing can touch it and its actions never run.
    scene::NodePtr startButton_ = scene::Node::make();
    scene::NodePtr egg_ = scene::Node::make();
    scene::NodePtr resetButton_ = scene::Node::make();
    std::vector<scene::Texture> launchTextures_;
    std::vector<scene::Texture> startTextures_;
    std::string nextSceneName_ = "LevelOne";
    bool resetSelected_ = false;
    bool confirmingReset_ = false;
    int confirmRequest_ = 0;  // tells the newest request's timer from older ones
    services::ServicesHub& services_;
    state::Game game_;
    /// The title's theme; silent while another program's audio asks for silence.
    shared::MusicDirector music_{game_.allowsAudio ? std::string(shared::kTitleTheme) : std::string()};
    shared::PlateLine resetCaption_;
};

}  // namespace nestovo::title
