#include "app/Shell.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "app/CardFocus.h"
#include "app/CardLayer.h"
#include "app/FingerFit.h"
#include "app/KeyboardPlay.h"
#include "app/PauseCard.h"
#include "app/ProgramSetup.h"
#include "app/RootController.h"
#include "app/ServicesOverlay.h"
#include "app/SettingsCard.h"
#include "app/automation/AutomationQueries.h"
#include "levels/SceneSchema.h"
#include "platform/scene/EngineContext.h"
#include "platform/services/MoFileLocalizer.h"
#include "platform/services/ServicesHub.h"
#include "scenes/level/LevelScene.h"
#include "scenes/title/GameScene.h"
#ifdef __EMSCRIPTEN__
#include "app/PageHook.h"
#endif

namespace nestovo::app {

namespace {

// Each program reads its own catalogue: the player's language belongs to the program, not to the
// process (gettext's would follow whichever program was made last), and the browser's C library
// has no working gettext anyway.
using TextLocalizer = services::MoFileLocalizer;

// The first frame's viewport until a window says otherwise: a phone's or a tablet's portrait screen.
Size defaultViewport(DeviceIdiom idiom) {
    return idiom == DeviceIdiom::Pad ? Size{1536, 2048}
                                     : Size{levels::schema::kSceneWidth, levels::schema::kSceneHeight};
}

// Keyboard play: the touches a finger would make. They begin far beyond any screen, where no
// node is, so only their movement counts: sideways turns the tower, up and down zooms.
constexpr int kKeyboardTouchId = 90;
constexpr Point kKeyboardDragStart{-50000.0, -50000.0};
constexpr double kTurnPerKey = 20.0;  // points: two of the tower's 72 steps
constexpr double kZoomMove = 6.0;     // just over the drag threshold: one zoom step a move
constexpr int kZoomMovesPerKey = 3;

// The arrow key a pushed stick stands for: along the axis it is pushed further on (y is down).
Shell::Key stickKey(const pad::Stick& stick) {
    if (stick.dx != 0 && (stick.dy == 0 || std::abs(stick.x) >= std::abs(stick.y)))
        return stick.dx < 0 ? Shell::Key::Left : Shell::Key::Right;
    return stick.dy < 0 ? Shell::Key::Up : Shell::Key::Down;
}

// The options with the seed settled (the clock's when none was given).
Options settled(Options options) {
    if (!options.seed)
        options.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return options;
}

}  // namespace

// While alive, the program's console and text measurer are the ones in force on this thread.
class Shell::Running {
public:
    explicit Running(const Io& io) : console_(io.console), measurer_(io.measurer) {}

private:
    const Console::Route console_;
    const scene::LabelNode::MeasurerRoute measurer_;
};

struct Shell::Impl {
    Impl(const Options& o, services::DocumentWriter& writer)
        : options(settled(o)),
          engine(bundleFromOptions(options), *options.seed),
          services(engine.mainQueue(), writer, options.dataDir),
          localizer(engine.bundle().localeDirectory(), o.locale),
          view(engine),
          root(view, services, idiomFromOptions(o)) {
        applyProgramSettings(options, engine, services);
        services.text().install(&localizer);
        view.setViewportSize(o.viewportWidth > 0 && o.viewportHeight > 0
                                 ? Size{static_cast<double>(o.viewportWidth), static_cast<double>(o.viewportHeight)}
                                 : defaultViewport(root.idiom()));
        // Every scene is shown whole in any window shape; on the device's own screen shape this
        // is the same picture as the aspect fill the scenes ask for.
        view.setShowsWholeScene(true);
        // Made after the localizer is in place: its texts are in the player's language.
        overlay = std::make_unique<ServicesOverlay>(services);
        card = std::make_unique<PauseCard>(services.text());
        settingsCard = std::make_unique<SettingsCard>(services.text());
    }

    // The level being played, when one is shown and takes input.
    level::LevelScene* playedLevel() const {
        auto* level = dynamic_cast<level::LevelScene*>(view.scene());
        if (!level || view.inTransition()) return nullptr;
        const level::LevelSnapshot shown = level->snapshot(level::LevelSnapshot::Detail::Flags);
        return shown.ready && !shown.handedOver ? level : nullptr;
    }

    // The cards and the title's Settings button, where the view shows them now.
    void layOutCards() {
        // Not over the game-services sheet or dashboard, which cover the whole screen.
        card->setTitleSettingsShown(dynamic_cast<const title::GameScene*>(view.scene()) && !paused &&
                                    !settingsCard->isShown() && !overlay->wouldTake(CardLayer::centre(view)));
        card->setFullscreen(windowCommands.isFullscreen && windowCommands.isFullscreen());
        card->layOut(view);
        settingsCard->layOut(view);
        keyboard.layOut(view);
        offerFocus();
        focus.layOut(view);
    }

    // The card in front and its buttons, in reading order, for the keys (and a pad) to move over.
    void offerFocus() {
        std::vector<scene::NodePtr> buttons;
        std::size_t main = 0;
        // Those of `names` shown under `root`; `mainName` is the card's main button. In the game's
        // scene they are looked up as its children (or by path), never through the whole tree:
        // this runs every frame.
        const auto take = [&](const scene::Node& root, std::initializer_list<const char*> names,
                              std::string_view mainName) {
            const bool inScene = &root == view.scene();
            for (const char* name : names) {
                const bool path = std::string_view(name).find('/') != std::string_view::npos;
                scene::NodePtr node = inScene && !path ? root.childNodeWithName(name) : root.findDescendant(name);
                if (!node || !isVisible(*node)) continue;
                if (name == mainName) main = buttons.size();
                buttons.push_back(std::move(node));
            }
        };
        scene::Scene* shown = view.scene();
        if (settingsCard->isShown()) {
            take(settingsCard->root(),
                 {"VolumeDown", "VolumeUp", "TextSize", "ReducedMotion", "Relaxed", "SettingsDone"}, "SettingsDone");
            return focus.offer("settings", std::move(buttons), main);
        }
        if (paused) {
            take(card->root(), {"Resume", "Mute", "Fullscreen", "Quit", "Settings"}, "Resume");
            return focus.offer("pause", std::move(buttons), main);
        }
        if (overlay->isSheetShown()) {
            take(overlay->root(), {"NotNow", "SignIn"}, "SignIn");
            return focus.offer("sheet", std::move(buttons), main);
        }
        if (overlay->isDashboardOpen()) {
            take(overlay->root(), {"SignOut", "Done"}, "Done");
            return focus.offer("dashboard", std::move(buttons), main);
        }
        if (dynamic_cast<const title::GameScene*>(shown) && !view.inTransition()) {
            take(overlay->root(), {"AccessPoint"}, "");
            take(card->root(), {"TitleSettings"}, "");
            take(*shown, {levels::schema::kStartButton.data(), levels::schema::kResetButton.data()},
                 levels::schema::kStartButton);
            return focus.offer("title", std::move(buttons), main);
        }
        if (dynamic_cast<const level::LevelScene*>(shown) && !view.inTransition()) {
            take(*shown, {level::LevelScene::kMessagePromptName}, level::LevelScene::kMessagePromptName);
            if (!buttons.empty()) return focus.offer("message", std::move(buttons), main);
            const std::string playOn = std::string(levels::schema::kGameOver) + "/" + level::LevelWords::kPlayOnName;
            take(*shown, {playOn.c_str()}, playOn);
            if (!buttons.empty()) return focus.offer("gameEnd", std::move(buttons), main);
        }
        focus.offer("", {});
    }

    Options options;
    scene::EngineContext engine;
    services::ServicesHub services;
    TextLocalizer localizer;
    scene::View view;
    RootController root;
    std::unique_ptr<ServicesOverlay> overlay;
    std::unique_ptr<PauseCard> card;
    std::unique_ptr<SettingsCard> settingsCard;
    KeyboardPlay keyboard;
    CardFocus focus;
    std::optional<pad::Kind> padKind;
    pad::Stick stick;
    WindowCommands windowCommands;
    bool paused = false;
    bool muted = false;
    bool quitRequested = false;
    TouchObserver touchObserver;
    SettingsObserver settingsObserver;
    std::uint64_t frames = 0;
    double virtualTime = 0.0;
};

Shell::Shell(const Options& options, services::DocumentWriter& writer) : Shell(options, writer, Io{}) {}

Shell::Shell(const Options& options, services::DocumentWriter& writer, Io io) : io_(std::move(io)) {
    const Running running(io_);
    impl_ = std::make_unique<Impl>(options, writer);
    impl_->root.setPresenter([this](services::SignInSheetPtr sheet, bool animated) {
        impl_->overlay->presentSignInSheet(std::move(sheet), animated);
    });
    impl_->overlay->setDashboardFinished([this] { impl_->root.gameCenterViewControllerDidFinish(); });
#ifdef __EMSCRIPTEN__
    attachToPage(*this);
#endif
    impl_->card->setActivated([this](const std::string& button) {
        if (button == "Resume") {
            resume();
        } else if (button == "PauseButton") {
            pause();
        } else if (button == "Mute" || button == "Speaker") {
            setMuted(!impl_->muted);
        } else if (button == "Fullscreen") {
            if (impl_->windowCommands.toggleFullscreen) impl_->windowCommands.toggleFullscreen();
        } else if (button == "Quit") {
            impl_->quitRequested = true;
        } else if (button == "Settings" || button == "TitleSettings") {
            showSettings(true);
        }
    });
    impl_->settingsCard->setActivated([this](const std::string& button) {
        services::PlayerSettings settings = playerSettings();
        if (SettingsCard::apply(button, settings))
            setPlayerSettings(settings);
        else
            showSettings(false);  // Done
    });
}

Shell::~Shell() {
    const Running running(io_);
#ifdef __EMSCRIPTEN__
    detachFromPage(*this);
#endif
    impl_.reset();  // the scenes and services go while the program's console is in force
}

bool Shell::start() {
    const Running running(io_);
    const services::DocumentWriter::Step step(impl_->services.writer());
    const bool loaded = impl_->root.viewDidLoad();
    impl_->overlay->update(0.0, impl_->view);
    impl_->layOutCards();
    return loaded;
}

scene::View& Shell::view() { return impl_->view; }
scene::EngineContext& Shell::engine() { return impl_->engine; }
services::ServicesHub& Shell::services() { return impl_->services; }
RootController& Shell::rootController() { return impl_->root; }
const Options& Shell::options() const { return impl_->options; }
ServicesOverlay& Shell::overlay() { return *impl_->overlay; }

bool Shell::advance(double dt) {
    const Running running(io_);
    // A frame is one step: its saves reach the writer when it ends, only the newest of each file.
    const services::DocumentWriter::Step step(impl_->services.writer());
    // A stick held over keeps stepping, as a held arrow key repeats, on a card as in play.
    if (pad::Stick& stick = impl_->stick; stick.dx != 0 || stick.dy != 0) {
        stick.held += dt;
        if (stick.held >= pad::kRepeatSeconds) {
            stick.held = 0.0;
            key(stickKey(stick));
        }
    }
    if (impl_->paused) return false;
    if (impl_->overlay->isDashboardOpen()) {
        // The achievements panel covers the game: play waits while it is open, as under the
        // pause card; only the panel itself moves.
        impl_->overlay->update(dt, impl_->view);
        return false;
    }
    ++impl_->frames;
    impl_->virtualTime += dt;
    impl_->view.advance(dt);
    // Reports made while the game-services record was still being read join it once it is.
    impl_->services.gameServicesStore().settleReadAhead();
    // Saves are written off the frame; what became of them is told here, on the main thread.
    impl_->services.writer().deliverCompletions();
    impl_->overlay->setNotice(impl_->services.saveStatus().progressNotSaved()
                                  ? impl_->services.localized("Progress is not being saved")
                                  : std::string());
    impl_->overlay->update(dt, impl_->view);
    return true;
}

void Shell::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    const Running running(io_);
    const services::DocumentWriter::Step step(impl_->services.writer());  // a touch event is a step too
    // Every touch enters here (window, script, autoplay, monkey, replay): one far outside any
    // screen, or not a number, would overflow the game's integer arithmetic on touches.
    sceneLocation = scene::clampedTouchLocation(sceneLocation);
    impl_->layOutCards();
    if (impl_->settingsCard->touch(phase, touchId, sceneLocation)) return;
    if (impl_->card->touch(phase, touchId, sceneLocation)) return;
    if (impl_->touchObserver) impl_->touchObserver(phase, {{touchId, sceneLocation}});
    if (impl_->overlay->touch(phase, touchId, sceneLocation)) return;
    impl_->view.dispatchTouch(phase, touchId, sceneLocation);
}

void Shell::touches(scene::TouchPhase phase, const std::vector<std::pair<int, Point>>& given) {
    const Running running(io_);
    const services::DocumentWriter::Step step(impl_->services.writer());
    impl_->layOutCards();
    std::vector<std::pair<int, Point>> touches;
    for (const auto& [id, givenLocation] : given) {
        const Point location = scene::clampedTouchLocation(givenLocation);
        if (impl_->settingsCard->touch(phase, id, location)) continue;
        if (!impl_->card->touch(phase, id, location)) touches.emplace_back(id, location);
    }
    if (touches.empty()) return;
    if (impl_->touchObserver) impl_->touchObserver(phase, touches);
    std::vector<std::pair<int, Point>> forGame;
    for (const auto& [id, location] : touches)
        if (!impl_->overlay->touch(phase, id, location)) forGame.emplace_back(id, location);
    if (!forGame.empty()) impl_->view.dispatchTouches(phase, forGame);
}

void Shell::setTouchObserver(TouchObserver observer) { impl_->touchObserver = std::move(observer); }
void Shell::setSettingsObserver(SettingsObserver observer) { impl_->settingsObserver = std::move(observer); }
std::uint64_t Shell::frames() const { return impl_->frames; }
double Shell::virtualTime() const { return impl_->virtualTime; }

void Shell::buildDrawList(scene::DrawList& out) const {
    const Running running(io_);
    impl_->view.buildDrawList(out);
    impl_->overlay->appendTo(out);
    impl_->layOutCards();
    impl_->keyboard.appendTo(out);
    impl_->card->appendTo(out);
    impl_->settingsCard->appendTo(out);
    impl_->focus.appendTo(out);
}

std::optional<Shell::Key> Shell::keyNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"esc", Key::Escape}, {"p", Key::P},         {"m", Key::M},        {"f11", Key::F11},
        {"left", Key::Left},  {"right", Key::Right}, {"up", Key::Up},      {"down", Key::Down},
        {"tab", Key::Tab},    {"space", Key::Space}, {"enter", Key::Enter}};
    for (const auto& [known, key] : kNames)
        if (name == known) return key;
    return std::nullopt;
}

void Shell::key(Key key) {
    const Running running(io_);
    const auto tapAt = [this](Point at) {
        touch(scene::TouchPhase::Began, kKeyboardTouchId, at);
        touch(scene::TouchPhase::Ended, kKeyboardTouchId, at);
    };
    // Esc backs out of the game services' sheet and dashboard as their quiet button does.
    if (key == Key::Escape && !impl_->paused && !impl_->settingsCard->isShown() && impl_->overlay->isModal()) {
        const char* back = impl_->overlay->isSheetShown() ? "NotNow" : "Done";
        if (const auto button = findVisibleNode(impl_->overlay->root(), back)) tapAt(scenePosition(*button));
        return;
    }
    switch (key) {
        case Key::Escape:
            // Esc first takes back the question the title asks before a reset.
            if (auto* title = dynamic_cast<title::GameScene*>(impl_->view.sceneRef().get());
                title && !impl_->paused && title->cancelReset())
                break;
            [[fallthrough]];
        case Key::P:
            if (key == Key::Escape && impl_->settingsCard->isShown())
                showSettings(false);
            else if (impl_->paused)
                resume();
            else
                pause();
            return;
        case Key::M: setMuted(!impl_->muted); return;
        case Key::F11:
            if (impl_->windowCommands.toggleFullscreen) impl_->windowCommands.toggleFullscreen();
            return;
        default: break;
    }
    // Over a card with buttons the keys go through them; a press is a finger's touch on one.
    impl_->layOutCards();
    if (!impl_->focus.card().empty()) {
        switch (key) {
            case Key::Tab:
            case Key::Right:
            case Key::Down: impl_->focus.move(1); break;
            case Key::Left:
            case Key::Up: impl_->focus.move(-1); break;
            case Key::Space:
            case Key::Enter:
                if (const auto button = impl_->focus.pressed()) tapAt(scenePosition(*button));
                break;
            default: break;
        }
        impl_->layOutCards();
        return;
    }
    // The rest are play: only in a level, with no card over it.
    if (impl_->paused || impl_->settingsCard->isShown() || !impl_->playedLevel()) return;
    const auto drag = [this](Point step, int moves) {
        Point at = kKeyboardDragStart;
        touch(scene::TouchPhase::Began, kKeyboardTouchId, at);
        for (int i = 0; i < moves; ++i) touch(scene::TouchPhase::Moved, kKeyboardTouchId, at = at + step);
        touch(scene::TouchPhase::Ended, kKeyboardTouchId, at);
    };
    switch (key) {
        case Key::Left: drag({-kTurnPerKey, 0}, 1); break;
        case Key::Right: drag({kTurnPerKey, 0}, 1); break;
        case Key::Up: drag({0, kZoomMove}, kZoomMovesPerKey); break;
        case Key::Down: drag({0, -kZoomMove}, kZoomMovesPerKey); break;
        case Key::Tab: impl_->keyboard.chooseNext(impl_->view.scene()); break;
        case Key::Space:
        case Key::Enter:
            if (const auto chosen = impl_->keyboard.chosenPoint()) {
                tapAt(*chosen);
            } else if (const auto label = findVisibleNode(*impl_->view.scene(), levels::schema::kStartLabel)) {
                // Before play the keys start it, as a touch does, once the label begins to show.
                tapAt(scenePosition(*label));
            }
            break;
        default: break;
    }
}

void Shell::padConnected(pad::Kind kind) {
    const Running running(io_);
    impl_->padKind = kind;
    impl_->card->setPad(kind);
    services().setPadButton(services().localized(pad::glyphsOf(kind).confirm));
}

void Shell::padDisconnected() {
    const Running running(io_);
    impl_->padKind.reset();
    impl_->card->setPad(std::nullopt);
    services().setPadButton({});
    impl_->stick = {};
    // The player may be reaching for the cable: no egg falls meanwhile.
    pause();
}

std::optional<pad::Kind> Shell::padKind() const { return impl_->padKind; }

void Shell::choose(int step) {
    impl_->layOutCards();
    if (!impl_->focus.card().empty()) {
        impl_->focus.move(step);
        impl_->layOutCards();
    } else if (!impl_->paused && !impl_->settingsCard->isShown() && impl_->playedLevel()) {
        impl_->keyboard.chooseNext(impl_->view.scene(), step);
    }
}

void Shell::padButton(pad::Button button) {
    const Running running(io_);
    switch (button) {
        case pad::Button::A: return key(Key::Enter);
        case pad::Button::B: {
            // Back out of what is over the game; in play, and on the title's buttons, nothing.
            impl_->layOutCards();
            const std::string& card = impl_->focus.card();
            if (card == "pause" || card == "settings" || card == "sheet" || card == "dashboard")
                return key(Key::Escape);
            if (auto* title = dynamic_cast<title::GameScene*>(impl_->view.scene()); title && card == "title")
                title->cancelReset();
            return;
        }
        case pad::Button::Start: return key(Key::P);
        case pad::Button::LeftShoulder: return choose(-1);
        case pad::Button::RightShoulder: return choose(1);
        case pad::Button::DpadUp: return key(Key::Up);
        case pad::Button::DpadDown: return key(Key::Down);
        case pad::Button::DpadLeft: return key(Key::Left);
        case pad::Button::DpadRight: return key(Key::Right);
        case pad::Button::X:
        case pad::Button::Y:
        case pad::Button::Back: return;
    }
}

void Shell::padAxis(pad::Axis axis, double value) {
    const Running running(io_);
    pad::Stick& stick = impl_->stick;
    if (!stick.take(axis, value)) return;
    // Pushed in a new direction: one step now, then more while it is held.
    key(stickKey(stick));
}

void Shell::focusLost() { pause(); }

// Coming back to the window is not a wish to play on: the card waits for Resume, Esc or P.
void Shell::focusGained() {}

void Shell::pause() {
    const Running running(io_);
    impl_->paused = true;
    impl_->view.setPaused(true);
    impl_->card->setShown(true);
}

void Shell::resume() {
    const Running running(io_);
    impl_->paused = false;
    impl_->view.setPaused(false);
    impl_->card->setShown(false);
    impl_->settingsCard->setShown(false);
}

bool Shell::isPaused() const { return impl_->paused; }
bool Shell::isMuted() const { return impl_->muted; }

double Shell::musicGain() const { return playerSettings().musicVolume / 100.0; }

void Shell::setMuted(bool muted) {
    const Running running(io_);
    impl_->muted = muted;
    impl_->card->setMuted(muted);
    if (impl_->windowCommands.setMuted) impl_->windowCommands.setMuted(muted);
}

bool Shell::quitRequested() const { return impl_->quitRequested; }

const services::PlayerSettings& Shell::playerSettings() const { return impl_->services.playerSettings(); }

void Shell::setPlayerSettings(const services::PlayerSettings& settings) {
    const Running running(io_);
    const services::DocumentWriter::Step step(impl_->services.writer());
    const bool changed = settings != impl_->services.playerSettings();
    impl_->services.playerSettings() = settings;
    const double textScale = settings.textScale();
    impl_->view.setTextScale(textScale);
    impl_->overlay->update(0.0, impl_->view);  // its plates follow the texts' new size
    impl_->settingsCard->showValues(settings);
    if (auto* level = dynamic_cast<level::LevelScene*>(impl_->view.scene());
        level && level->snapshot(level::LevelSnapshot::Detail::Flags).ready)
        level->refreshRelaxedNote();
    if (changed && impl_->settingsObserver) impl_->settingsObserver(settings);
    if (changed && impl_->windowCommands.settingsChanged) impl_->windowCommands.settingsChanged(settings);
}

void Shell::showSettings(bool shown) {
    const Running running(io_);
    impl_->settingsCard->showValues(playerSettings());
    impl_->settingsCard->setShown(shown);
    impl_->layOutCards();
}

bool Shell::settingsShown() const { return impl_->settingsCard->isShown(); }
std::optional<Point> Shell::keyboardChoice() const { return impl_->keyboard.chosenPoint(); }
SettingsCard& Shell::settingsCard() {
    const Running running(io_);
    impl_->layOutCards();
    return *impl_->settingsCard;
}
KeyboardPlay& Shell::keyboardPlay() { return impl_->keyboard; }
CardFocus& Shell::cardFocus() {
    const Running running(io_);
    impl_->layOutCards();
    return impl_->focus;
}
std::string Shell::focusCard() { return cardFocus().card(); }
std::string Shell::focusedButton() {
    const scene::NodePtr button = cardFocus().focused();
    return button ? button->name() : std::string();
}
void Shell::setWindowCommands(WindowCommands commands) { impl_->windowCommands = std::move(commands); }
void Shell::fitForFingers(const FingerFit& fit) {
    const Running running(io_);
    impl_->card->fitForFingers(fit);
    impl_->settingsCard->fitForFingers(fit);
    impl_->overlay->fitForFingers(fit);
    impl_->layOutCards();
}

PauseCard& Shell::pauseCard() {
    const Running running(io_);
    impl_->layOutCards();  // where it is drawn for the viewport as it stands
    return *impl_->card;
}

}  // namespace nestovo::app
