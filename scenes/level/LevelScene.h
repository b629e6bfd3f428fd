#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelDefinition.h"
#include "platform/core/Geometry.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/Texture.h"
#include "platform/services/ServicesHub.h"
#include "scenes/level/HudLayout.h"
#include "scenes/level/LevelRun.h"
#include "scenes/level/LevelWords.h"
#include "scenes/shared/EffectPlayer.h"
#include "state/Game.h"

namespace nestovo::level {

/// The one engine behind all thirteen level scenes. A level is this class configured by its
/// catalogue row, including the variants a row asks for (the diagnostic lines, the tutorial).
///
/// Nothing runs per frame: the day loop, drops, nights and effect timers are all actions run on
/// the scene's nodes. Play starts when the player touches the curtain once the start label is in.
class LevelScene : public scene::Scene {
public:
    /// A level scene holding the values of `definition`, played with `services` (both must
    /// outlive the scene; catalogue rows live for the whole process).
    LevelScene(const levels::LevelDefinition& definition, services::ServicesHub& services);
    ~LevelScene() override;

    // ---- Scene callbacks ----------------------------------------------------------------------
    /// The set-up: binds the scene file's nodes, loads the texture set and the saved progress,
    /// lays out the perches and fades the start label in. Runs once.
    void didMoveToView(scene::View& view) override;
    void update(double currentTime) override;
    void touchesBegan(const std::vector<scene::Touch>& touches) override;
    void touchesMoved(const std::vector<scene::Touch>& touches) override;
    void touchesEnded(const std::vector<scene::Touch>& touches) override;
    void touchesCancelled(const std::vector<scene::Touch>& touches) override;

    // ---- Framing ------------------------------------------------------------------------------
    /// What a window wider than the scene frames: the tower at its perch count with its eggs'
    /// flight and room above for the heads-up display; the whole scene while the start card or
    /// the journal page is up.
    scene::SceneRect playArea() const override;
    /// Keeps the heads-up display at the top of what the window shows.
    void didChangeVisibleArea(const scene::SceneRect& visible) override;

    // ---- Perch layout and textures ----------------------------------------------------------
    /// Shows the perches and birds within the perch count at the current rotation, hides the rest
    /// and starts the stack node's 4 s move to the height of the perch count.
    void layOutPerches();
    /// Fills the cloud, decoy and perch texture lists from the level's texture set.
    void loadLevelTextures();

    // ---- Day cycle ----------------------------------------------------------------------------
    /// Starts the day loop of a run (once per run).
    void startDayLoop();
    /// One day: ends the game after the sixth strike, otherwise runs the day's events, counts the
    /// day and schedules the next one.
    void dayStep();
    /// After a game end: a new run in this scene, saved as this level's.
    void restartAfterGameOver();
    void beginNight();
    void beginDawn();
    void restoreLevelColor();
    void restorePerchColors();
    /// Sends some clouds across the stack; only for the weather name "Clouds".
    void cloudWeather(std::string_view weather);
    /// Fades cloud `cloud` out over a quarter of its crossing time `crossingSeconds`.
    void fadeOutCloud(int cloud, double crossingSeconds);

    // ---- Drops, catches and strikes -----------------------------------------------------------
    /// Launches an egg or a decoy from every bird; `withEgg` false leaves the egg to a fair bit.
    void dropEggs(bool withEgg);
    /// Stops, hides and re-centres every egg and decoy sprite.
    void resetFallingSprites();
    /// An egg fell uncaught: one strike, then the drop is reset.
    void missedEgg();
    /// Adds `count` strikes and shows the markers; six strikes hide the birds.
    void addStrikes(int count);
    /// Fades the six strike markers out.
    void hideStrikes();
    /// A touch on a flying egg at `scenePoint`: adds a bird of the drop's species, or completes
    /// the level when the stack is full.
    void catchEgg(Point scenePoint);
    /// Completes the level: shows the level-complete card, saves the next level as the current
    /// one and presents it once the card has been read. From then
    /// on this scene takes no touches. `cueOfTheCatch`, when given, is a cue run this frame for
    /// the catch that completes the level: it is run again after the scene's actions are stopped,
    /// so that it is still heard.
    void advanceToNextLevel(const scene::ActionPtr& cueOfTheCatch = nullptr);
    /// Loads the scene file `levelName` and presents it with a 2 s cross-fade. When the bundle
    /// cannot give that scene, the curtain comes back with a message, and a touch returns to the
    /// title.
    void presentLevelScene(const std::string& levelName);

    // ---- Sightings ----------------------------------------------------------------------------
    /// Plays the newest bird's preview and shows its name.
    void showPreview();
    /// Reports the achievement of every species on the perches not reported before.
    void reportAchievements();
    /// Lays out the journal page (one egg per entry, up to 108) and fades the game-end overlay in.
    void showJournal();
    /// Submits the journal length as the leaderboard score (from two entries on).
    void submitScore();
    /// Turns journal slot "Score-n" (the touched node's name) into a picture of its bird.
    void revealJournalEntry(const std::string& nodeName);
    /// Empties the journal and fades the game-end overlay out.
    void clearJournal();

    // ---- Cues and effects ---------------------------------------------------------------------
    /// Runs a shared cue on the scene while this scene's game allows audio.
    void playCue(const scene::ActionPtr& cue);
    /// Shows the particle effect `name` ("Poof" at `point`, the others at the centre).
    void showEffect(std::string_view name, Point point = {});
    /// Removes the scene's first child called `name`.
    void removeEffect(std::string_view name);

    // ---- Variants ---------------------------------------------------------------------------
    /// One more perch, while the perch count is below the perch maximum: "Perch added", saved.
    /// The diagnostic variant grows its tower only this way.
    void addPerch() { run_.addPerch(); }
    /// The tutorial's hint label ("Hint" under "Strike-0"); a placeholder unless the level shows
    /// the tutorial.
    const std::shared_ptr<scene::LabelNode>& hint() const { return hint_; }
    /// The tutorial texts (English; shown through the translations).
    static constexpr const char* kTutorialStartText = "Catch the eggs.";
    static constexpr const char* kTutorialMissedEggText = "Oops.";
    static constexpr const char* kTutorialDecoyText = "That\u2019s not an egg.";

    // ---- Relaxed play ---------------------------------------------------------------------------
    /// The start label's note while the player has chosen relaxed play: eggs hover longer.
    static constexpr const char* kRelaxedNoteText = "Relaxed mode: eggs hover longer";
    static constexpr const char* kRelaxedNoteName = "RelaxedNote";
    /// Shows the note under the start label when relaxed play is on, removes it when it is off.
    void refreshRelaxedNote();

    // ---- A level that cannot be played ------------------------------------------------------
    /// Player-facing texts (English; shown through the translations).
    static constexpr const char* kDamagedLevelText = "This level could not be opened.";
    static constexpr const char* kMissingNextLevelText = "The next level could not be opened.";
    static constexpr const char* kReturnToTitleText = "Touch to return to the title.";
    /// Names of the message's two labels.
    static constexpr const char* kMessageName = "Message";
    static constexpr const char* kMessagePromptName = "MessagePrompt";
    /// True while the curtain shows the message; the next touch returns to the title.
    bool showsMessage() const { return showsMessage_; }
    /// True once advanceToNextLevel has run: the scene is on its way out and takes no touches.
    bool handedOver() const { return handedOver_; }

    // ---- Read access (automation, tests) ------------------------------------------------------
    /// True once the set-up has completed; a level whose scene file lacks a node never gets here.
    bool isReady() const { return ready_; }
    /// The catalogue row: colour, season, perch maximum, offsets, candidates, next scene.
    const levels::LevelDefinition& definition() const { return definition_; }
    state::Game& game() { return game_; }
    const state::Game& game() const { return game_; }
    /// The run's rules and counts, without nodes.
    const LevelRun& run() const { return run_; }
    int strikes() const { return run_.strikes(); }
    double gracePeriod() const { return run_.gracePeriod(); }
    bool loopStarted() const { return run_.loopStarted(); }
    const std::vector<std::vector<scene::Texture>>& perchTextures() const { return perchTextures_; }
    int birdCandidate() const { return run_.candidate(); }
    int stackPosX() const { return stackPosX_; }
    const std::vector<scene::Texture>& cloudTextures() const { return cloudTextures_; }
    const std::vector<scene::Texture>& decoyTextures() const { return decoyTextures_; }

    const scene::NodePtr& curtain() const { return curtain_; }
    const std::shared_ptr<scene::LabelNode>& percMaxCaption() const { return percMaxCaption_; }
    const scene::NodePtr& preview() const { return preview_; }
    const std::shared_ptr<scene::LabelNode>& caption() const { return caption_; }
    const std::vector<scene::NodePtr>& strikeSprites() const { return strikeSprites_; }
    const scene::NodePtr& gameEndedOverlay() const { return gameEndedOverlay_; }
    const scene::NodePtr& journal() const { return journal_; }
    const std::vector<scene::NodePtr>& cloudSprites() const { return cloudSprites_; }
    const scene::NodePtr& environment() const { return environment_; }
    const scene::NodePtr& stackNode() const { return stack_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& perchSprites() const { return perchSprites_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& birdSprites() const { return birdSprites_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& eggSprites() const { return eggSprites_; }
    const std::vector<std::shared_ptr<scene::SpriteNode>>& decoySprites() const { return decoySprites_; }
    /// The words the level shows: start lines, progress, game-end page, level complete.
    const LevelWords& words() const { return words_; }

    /// The journal slot names "Score-0" … "Score-107".
    static const std::vector<std::string>& journalSlotNames();

protected:
    /// Writes the one console line for a node the scene file lacks:
    /// "<Level>: scene file lacks node <path>" (with the kind it must have, when it exists as
    /// another kind).
    void reportMissingNode(std::string_view path, std::string_view requiredKind = {}) const;

    // The scene record: its game and run, and the nodes and textures bound at set-up. The catalogue
    // row (`definition_`) holds the level's fixed values.
    services::ServicesHub& services_;
    state::Game game_;
    LevelRun run_;
    std::vector<std::vector<scene::Texture>> perchTextures_;
    scene::NodePtr curtain_;
    std::shared_ptr<scene::LabelNode> percMaxCaption_;
    scene::NodePtr preview_;
    std::shared_ptr<scene::LabelNode> caption_;
    std::vector<scene::NodePtr> strikeSprites_;
    scene::NodePtr gameEndedOverlay_;
    scene::NodePtr journal_;
    std::vector<scene::NodePtr> cloudSprites_;
    std::vector<scene::Texture> cloudTextures_;
    scene::NodePtr environment_;
    scene::NodePtr stack_;
    std::vector<std::shared_ptr<scene::SpriteNode>> perchSprites_;
    std::vector<std::shared_ptr<scene::SpriteNode>> birdSprites_;
    std::vector<std::shared_ptr<scene::SpriteNode>> eggSprites_;
    std::vector<std::shared_ptr<scene::SpriteNode>> decoySprites_;
    std::vector<scene::Texture> decoyTextures_;
    int stackPosX_ = 16;

private:
    // ---- Where the variants depart from the engine -------------------------------------------
    /// A drop with an egg has drawn the position whose egg falls.
    void onEggPositionChosen(int position);
    /// Entry of the cloud weather, before its name is checked.
    void onCloudWeather();
    /// An egg fell uncaught; runs before the strike.
    void onMissedEgg();
    /// A decoy was touched; runs after the "Poof" and before the strike.
    void onDecoyTouched();
    /// The text the start label shows at the end of the set-up (the perch maximum, or the
    /// tutorial's request).
    std::string startLabelText() const;

    /// Set-up steps 2 … 9 (binding and textures); false when the scene file lacks a node.
    bool bindNodesAndTextures();
    /// Touch-began handling of one touch.
    void touchBegan(const scene::Touch& touch);
    /// Touch-moved handling of one touch.
    void touchMoved(const scene::Touch& touch);
    /// Touch-ended handling of one touch.
    void touchEnded(const scene::Touch& touch);
    /// The node a touch at `scenePoint` is on: the deepest node there, except that on the journal
    /// page a point inside the grid of slots belongs to the grid (see the definition).
    scene::NodePtr nodeUnderTouch(Point scenePoint);
    /// Brings the curtain back with `headline` and a prompt to touch; the next touch returns to
    /// the title.
    void showMessage(const std::string& headline);
    /// Presents the title scene (once).
    void returnToTitle();
    /// Pins the heads-up display (the strike markers, the preview) to the window's top edge and
    /// notes the zoom the level starts at.
    void pinHud();
    /// The progress line follows the tower and the strikes.
    void refreshProgress();

    const levels::LevelDefinition& definition_;
    shared::EffectPlayer effects_;
    HudLayout hud_;
    double environmentStartScale_ = 1.0;
    LevelWords words_;
    std::shared_ptr<scene::LabelNode> hint_ = scene::LabelNode::make();
    bool setUpStarted_ = false;
    bool bound_ = false;
    bool ready_ = false;
    bool reportedMissingSlot_ = false;
    bool handedOver_ = false;
    bool showsMessage_ = false;
    bool returningToTitle_ = false;
};

}  // namespace nestovo::level
