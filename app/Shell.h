#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/PadPlay.h"
#include "platform/core/Console.h"
#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Touch.h"
#include "platform/scene/View.h"
#include "platform/services/PlayerSettings.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::app {

class CardFocus;
class KeyboardPlay;
class PauseCard;
struct FingerFit;
class SettingsCard;
class RootController;
class ServicesOverlay;

/// The running program without its window: program-wide set-up from the options (bundle, data
/// directory, seed, locale, audio session, game-services mode, scene classes), the view, the root
/// controller and the game-services overlay (sign-in sheet, access point, dashboard). The desktop
/// runner drives it with SDL; the headless runner drives it with scripted commands.
///
/// The program has its own console and text measurer (`Io`): while its constructor, destructor
/// or any call below that runs its code is running, the lines its code writes and the labels it
/// measures use them, on this thread. Two shells in one process keep their lines and their
/// measuring apart. What is reached through the accessors (`view()`, `services()`, …) runs with
/// the caller's.
class Shell {
public:
    /// Where the program's console lines go and how its labels measure text. Unset, each is the
    /// caller's: lines go where the caller's go (standard output unless routed elsewhere, see
    /// Console::Route) and text is measured as the caller's is (estimated from the font size
    /// unless routed, see scene::LabelNode::MeasurerRoute).
    struct Io {
        Console::Sink console{};
        scene::LabelNode::Measurer measurer{};
    };

    /// Sets the program up from the options; a missing seed is taken from the clock and then
    /// stands in `options().seed`, so the seed actually used is always known. Documents are
    /// written by `writer`, which must outlive the shell.
    Shell(const Options& options, services::DocumentWriter& writer, Io io);
    /// As above, with the caller's console and text measurer.
    Shell(const Options& options, services::DocumentWriter& writer);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    /// Loads the root controller's view: the title scene is presented. Returns false when the
    /// title scene could not be loaded ("Failed to load GameScene.sks" has been written); the
    /// process must then end with a non-zero status.
    bool start();

    scene::View& view();
    /// What the scenes run on: bundle, audio output, random source, main queue, scene classes.
    scene::EngineContext& engine();
    /// The services the scenes use: documents, language, audio session, game services.
    services::ServicesHub& services();
    RootController& rootController();
    const Options& options() const;
    /// The game-services overlay (sign-in sheet, access point, dashboard).
    ServicesOverlay& overlay();

    /// Advances virtual time: the view (actions, particles, main queue) and the overlay. While
    /// paused nothing advances and the frame is not counted: no action, cue or day step runs.
    /// True when the frame was counted (play moved on), false when the game was held.
    bool advance(double dt);
    /// One touch in scene coordinates; the pause card and speaker icon see it first (those
    /// touches are not the game's and are not recorded), then the game-services overlay. A location
    /// beyond scene::kTouchCoordinateLimit is brought to the limit (and one that is not a number to 0).
    void touch(scene::TouchPhase phase, int touchId, Point sceneLocation);
    /// Several touches of one event, each brought into range as above.
    void touches(scene::TouchPhase phase, const std::vector<std::pair<int, Point>>& touches);
    /// The frame's picture: the view's layers, then the overlays on top (game services, then
    /// the speaker icon and the pause card).
    void buildDrawList(scene::DrawList& out) const;

    /// The keys the desktop edition answers (also the headless `key` command).
    enum class Key { Escape, P, M, F11, Left, Right, Up, Down, Tab, Space, Enter };
    /// "esc", "p", "m", "f11", "left", "right", "up", "down", "tab", "space", "enter"; nothing
    /// for any other name.
    static std::optional<Key> keyNamed(std::string_view name);
    /// Esc and P pause, or resume when paused (Esc first closes the settings card, answers the
    /// sign-in sheet with Not Now, closes the dashboard and takes back the title's reset
    /// question); M toggles mute; F11 asks for fullscreen. Over a card with buttons (the title,
    /// the pause and settings cards, the dashboard, the sign-in sheet, the game-end page) Tab and
    /// the arrows move the focus ring over its buttons and Space or Enter presses the one in focus
    /// (with none, the card's main one: Start on the title). In a level, while nothing is over
    /// it: the arrows turn the tower (left, right) and zoom (up, down), Tab chooses the next egg
    /// or decoy in the air, and Space or Enter touches the chosen one (or, with none chosen, the
    /// start label). Each press is the touch a finger would make.
    void key(Key key);
    /// A pad came (the first one plays; the pause card's help names its buttons) or went: a pad
    /// unplugged pauses the game, as a window losing focus does.
    void padConnected(pad::Kind kind);
    void padDisconnected();
    std::optional<pad::Kind> padKind() const;
    /// A pad's button pressed, or one of its axes moved (-1 … 1; y down): the d-pad and the left
    /// stick are the arrow keys (a stick held over keeps stepping), the shoulder buttons choose
    /// the egg or decoy in the air before or after (over a card, the button), A is Enter, B
    /// backs out of a card or the title's reset question, Start pauses and resumes; the others
    /// do nothing.
    void padButton(pad::Button button);
    void padAxis(pad::Axis axis, double value);

    /// The window lost focus or was hidden: the game pauses, as the platform does for an app
    /// that is not in front.
    void focusLost();
    /// The window is in front again. The game stays paused until the player resumes it.
    void focusGained();
    void pause();
    void resume();
    bool isPaused() const;
    bool isMuted() const;
    void setMuted(bool muted);
    /// The music volume, 0–1, as the music channel applies it (mute, a desktop matter that
    /// recordings do not carry, silences it on top).
    double musicGain() const;
    /// The player chose Quit on the pause card.
    bool quitRequested() const;

    /// The player's settings as they stand.
    const services::PlayerSettings& playerSettings() const;
    /// Takes `settings` (kept ones at start-up, or a script's) and applies them at once.
    void setPlayerSettings(const services::PlayerSettings& settings);
    /// Opens the settings card (from the title's button or the pause card) or closes it.
    void showSettings(bool shown);
    bool settingsShown() const;
    /// Where the egg or decoy that Tab chose is, while it is in the air.
    std::optional<Point> keyboardChoice() const;
    /// The card in front whose buttons the keys move over ("title", "pause", "settings",
    /// "dashboard", "sheet", "gameEnd", "message"; "" for none), and the button in focus ("" for
    /// none).
    std::string focusCard();
    std::string focusedButton();

    /// What a window does for the keys and the pause card; unset parts do nothing (headless).
    struct WindowCommands {
        std::function<void(bool muted)> setMuted;
        std::function<void()> toggleFullscreen;
        /// The player changed a setting (the window keeps them, and sets its volume).
        std::function<void(const services::PlayerSettings&)> settingsChanged;
        /// Whether the window fills its screen now (the pause card offers the way back).
        std::function<bool()> isFullscreen;
    };
    void setWindowCommands(WindowCommands commands);
    PauseCard& pauseCard();
    SettingsCard& settingsCard();
    /// On a touch screen: the corner controls, the access point and the cards' buttons sized for
    /// a finger and kept clear of the screen's insets.
    void fitForFingers(const FingerFit& fit);
    KeyboardPlay& keyboardPlay();
    CardFocus& cardFocus();

    /// Sees every touch event handed to the shell, before it is delivered (recordings).
    using TouchObserver = std::function<void(scene::TouchPhase, const std::vector<std::pair<int, Point>>&)>;
    /// Installs the touch observer; an empty one removes it.
    void setTouchObserver(TouchObserver observer);
    /// Sees every change of the player's settings once it is applied, whatever made it (kept
    /// settings at start, the settings card, a script): settings change play, so recordings
    /// keep them.
    using SettingsObserver = std::function<void(const services::PlayerSettings&)>;
    /// Installs the settings observer; an empty one removes it.
    void setSettingsObserver(SettingsObserver observer);
    /// How many times `advance` has run since the shell was made.
    std::uint64_t frames() const;
    /// The virtual seconds advanced since the shell was made.
    double virtualTime() const;

private:
    /// One step over the card in front, or through the eggs in the air in play: `step` 1 on, -1 back.
    void choose(int step);
    struct Impl;
    class Running;
    const Io io_;  // before the program: it is made and unmade with these in force
    std::unique_ptr<Impl> impl_;
};

}  // namespace nestovo::app
