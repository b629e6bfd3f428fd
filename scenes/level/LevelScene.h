#pragma once

#include <memory>
#include <optional>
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
#include "scenes/level/LevelSnapshot.h"
#include "scenes/level/LevelWords.h"
#include "scenes/shared/EffectPlayer.h"
#include "scenes/shared/MusicDirector.h"
#include "state/Game.h"

namespace nestovo::level {

/// The one engine behind all thirteen level scenes. A level is this class configured by its
/// catalogue row, including the variants a row asks for (the diagnostic lines, the tutorial).
///
/// Nothing runs per frame: the day loop, drops, nights and effect timers are all actions run on
/// the scene's nodes. Play starts when the player touches the curtain once the start label is in.
/// The rules and the progress are its LevelRun's; the scene shows them and carries out what the
/// run asks for (saves, console lines). Others read it through `snapshot()`, a copy of what it
/// shows, and play it as a player does, with touches.
class LevelScene final : public scene::Scene {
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

    // ---- Reading and settings -----------------------------------------------------------------
    /// A copy of the level's state and of what it shows now (automation, autoplay, the monkey,
    /// tests), as much of it as `detail` asks for.
    LevelSnapshot snapshot(LevelSnapshot::Detail detail = LevelSnapshot::Detail::Full) const;
    /// The same, written into `into` and reusing its storage: for one who looks every frame.
    void snapshot(LevelSnapshot& into, LevelSnapshot::Detail detail) const;
    /// Shows the relaxed-play note under the start label when relaxed play is on, removes it when
    /// it is off (the player's settings changed).
    void refreshRelaxedNote();

    // ---- Texts and names ----------------------------------------------------------------------
    /// The tutorial texts (English; shown through the translations).
    static constexpr const char* kTutorialStartText = "Catch the eggs.";
    static constexpr const char* kTutorialMissedEggText = "Oops.";
    static constexpr const char* kTutorialDecoyText = "That\u2019s not an egg.";
    /// The start label's note while the player has chosen relaxed play: eggs hover longer.
    static constexpr const char* kRelaxedNoteText = "Relaxed mode: eggs hover longer";
    static constexpr const char* kRelaxedNoteName = "RelaxedNote";
    /// A level that cannot be played: player-facing texts (English; shown through the
    /// translations) and the names of the message's two labels.
    static constexpr const char* kDamagedLevelText = "This level could not be opened.";
    static constexpr const char* kMissingNextLevelText = "The next level could not be opened.";
    static constexpr const char* kReturnToTitleText = "Touch to return to the title.";
    static constexpr const char* kMessageName = "Message";
    static constexpr const char* kMessagePromptName = "MessagePrompt";
    /// The large picture of a revealed journal entry, and its name.
    static constexpr const char* kJournalBirdName = "JournalBird";
    static constexpr const char* kJournalBirdNameName = "JournalBirdName";
    /// The mark under a journal slot whose egg was caught in this run ("RunMark" in the slot).
    static constexpr const char* kRunMarkName = "RunMark";
    /// The note for a caught bird on a perch that faces away, and the name it is shown once by.
    static constexpr const char* kOutOfSightText = "Turn the tower to see it";

private:
    /// Tests and benchmarks drive the scene's steps one by one (tests/level/LevelSceneProbe.h).
    friend class LevelSceneProbe;

    // ---- Set-up -------------------------------------------------------------------------------
    /// Set-up steps 2 … 9 (binding and textures); false when the scene file lacks a node.
    bool bindNodesAndTextures();
    /// Writes the one console line for a node the scene file lacks:
    /// "<Level>: scene file lacks node <path>" (with the kind it must have, when it exists as
    /// another kind).
    void reportMissingNode(std::string_view path, std::string_view requiredKind = {}) const;
    /// Fills the cloud, decoy and perch texture lists from the level's texture set.
    void loadLevelTextures();
    /// The text the start label shows at the end of the set-up (the perch maximum, or the
    /// tutorial's request).
    std::string startLabelText() const;
    /// Pins the heads-up display (the strike markers, the preview) to the window's top edge and
    /// notes the zoom the level starts at.
    void pinHud();

    // ---- Perch layout -------------------------------------------------------------------------
    /// Shows the perches and birds within the perch count at the current rotation, hides the rest
    /// and starts the stack node's 4 s move to the height of the perch count.
    void layOutPerches();
    /// The progress line follows the tower and the strikes.
    void refreshProgress();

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
    /// Sends some clouds across the stack.
    void cloudWeather();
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
    /// Completes the level: shows the level-complete card, carries out the run's `completion`
    /// (the save naming the next level) and presents the next level once the card has been
    /// read. From then on this scene takes no touches. `cueOfTheCatch`, when given, is a cue run
    /// this frame for the catch that completes the level: it is run again after the scene's
    /// actions are stopped, so that it is still heard.
    void advanceToNextLevel(const CatchOutcome& completion, const scene::ActionPtr& cueOfTheCatch = nullptr);
    /// Loads the scene file `levelName` and presents it with a 2 s cross-fade. When the bundle
    /// cannot give that scene, the curtain comes back with a message, and a touch returns to the
    /// title.
    void presentLevelScene(const std::string& levelName);

    // ---- Sightings ----------------------------------------------------------------------------
    /// Plays the newest bird's preview and shows its name.
    void showPreview();
    /// Reports the achievements `identifiers` (taken by the run).
    void reportAchievements(const std::vector<std::string>& identifiers);
    /// Lays out the journal page (one egg per entry, up to 108) and fades the game-end overlay in.
    void showJournal();
    /// Submits the journal length as the leaderboard score (from two entries on).
    void submitScore();
    /// Turns journal slot "Score-n" (the touched node's name) into a picture of its bird, and
    /// shows the bird large with its name over the page.
    void revealJournalEntry(const std::string& nodeName);
    /// The large picture of a revealed bird ("JournalBird"), made the first time it is asked for.
    scene::NodePtr journalBird();
    /// Takes the large picture away.
    void hideJournalBird();
    /// Empties the journal and fades the game-end overlay out; it stays closed even while it was
    /// still fading in.
    void clearJournal();
    /// The first time in a launch that a caught bird sits on a perch facing away: a note says
    /// how to see it.
    void noteBirdOutOfSight();

    // ---- Cues, effects and the run's requests ------------------------------------------------
    /// Runs a shared cue on the scene while this scene's game allows audio.
    void playCue(const scene::ActionPtr& cue);
    /// Shows the particle effect `name` ("Poof" at `point`, the others at the centre).
    void showEffect(std::string_view name, Point point = {});
    /// Writes the console lines and makes the saves the run asks for, in its order.
    void carryOut(const Due& due);

    // ---- Where the variants depart from the engine -------------------------------------------
    /// A drop with an egg has drawn the position whose egg falls.
    void onEggPositionChosen(int position);
    /// Entry of the cloud weather.
    void onCloudWeather();
    /// An egg fell uncaught; runs before the strike.
    void onMissedEgg();
    /// A decoy was touched; runs after the "Poof" and before the strike.
    void onDecoyTouched();

    // ---- Touches and messages -----------------------------------------------------------------
    void touchBegan(const scene::Touch& touch);
    void touchMoved(const scene::Touch& touch);
    void touchEnded(const scene::Touch& touch);
    /// The node a touch at `scenePoint` is on: the deepest node there, except that on the journal
    /// page a point inside the grid of slots belongs to the grid (see the definition).
    scene::NodePtr nodeUnderTouch(Point scenePoint);
    /// Brings the curtain back with `headline` and a prompt to touch; the next touch returns to
    /// the title.
    void showMessage(const std::string& headline);
    /// Presents the title scene (once).
    void returnToTitle();
    /// The journal slot names "Score-0" … "Score-107".
    static const std::vector<std::string>& journalSlotNames();

    // The scene record: its game and run, and the nodes and textures bound at set-up. The catalogue
    // row (`definition_`) holds the level's fixed values.
    const levels::LevelDefinition& definition_;
    services::ServicesHub& services_;
    state::Game game_;
    LevelRun run_;
    std::vector<std::vector<scene::Texture>> perchTextures_;
    std::vector<scene::Texture> cloudTextures_;
    std::vector<scene::Texture> decoyTextures_;
    scene::NodePtr curtain_;
    std::shared_ptr<scene::LabelNode> percMaxCaption_;
    scene::NodePtr preview_;
    std::shared_ptr<scene::LabelNode> caption_;
    std::vector<scene::NodePtr> strikeSprites_;
    scene::NodePtr gameEndedOverlay_;
    scene::NodePtr journal_;
    std::vector<scene::NodePtr> cloudSprites_;
    scene::NodePtr environment_;
    scene::NodePtr stack_;
    std::vector<std::shared_ptr<scene::SpriteNode>> perchSprites_;
    std::vector<std::shared_ptr<scene::SpriteNode>> birdSprites_;
    std::vector<std::shared_ptr<scene::SpriteNode>> eggSprites_;
    std::vector<std::shared_ptr<scene::SpriteNode>> decoySprites_;
    /// The tutorial's hint label ("Hint" under "Strike-0"); a placeholder unless the level shows
    /// the tutorial.
    std::shared_ptr<scene::LabelNode> hint_ = scene::LabelNode::make();

    shared::EffectPlayer effects_;
    /// The level's ambience: its season's bed, the night and rain over it, the completion swell.
    shared::MusicDirector music_;
    HudLayout hud_;
    double environmentStartScale_ = 1.0;
    LevelWords words_;
    bool setUpStarted_ = false;
    bool bound_ = false;
    bool ready_ = false;
    bool reportedMissingSlot_ = false;
    /// The journal entry the page's first slot shows: the newest entries when not all fit.
    std::size_t journalOffset_ = 0;
    scene::NodePtr journalBird_;
    shared::PlateLine journalBirdName_{"JournalBirdName", 34, shared::lightInk(), shared::darkPlate()};
    bool handedOver_ = false;
    bool showsMessage_ = false;
    bool returningToTitle_ = false;
};

/// The snapshot of `scene` when it is a level; nothing otherwise.
std::optional<LevelSnapshot> levelSnapshotOf(const scene::Scene& scene,
                                             LevelSnapshot::Detail detail = LevelSnapshot::Detail::Full);

}  // namespace nestovo::level
