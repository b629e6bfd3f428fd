#include "app/Shell.h"

#include <chrono>
#include <memory>

#include "app/PauseCard.h"
#include "app/ProgramSetup.h"
#include "app/RootController.h"
#include "app/ServicesOverlay.h"
#include "levels/SceneSchema.h"
#include "platform/scene/EngineContext.h"
#include "platform/services/ServicesHub.h"
#include "scenes/title/GameScene.h"
#ifdef __EMSCRIPTEN__
#include "app/PageHook.h"
#include "platform/services/MoFileLocalizer.h"
#else
#include "platform/services/GettextLocalizer.h"
#endif

namespace nestovo::app {

namespace {

#ifdef __EMSCRIPTEN__
// The browser's C library has no working gettext: the catalogues are read directly.
using TextLocalizer = services::MoFileLocalizer;
#else
using TextLocalizer = services::GettextLocalizer;
#endif

// The first frame's viewport until a window says otherwise: a phone's or a tablet's portrait screen.
Size defaultViewport(DeviceIdiom idiom) { return idiom == DeviceIdiom::Pad ? Size{1536, 2048} : Size{levels::schema::kSceneWidth, levels::schema::kSceneHeight}; }

// The options with the seed settled (the clock's when none was given).
Options settled(Options options) {
    if (!options.seed)
        options.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return options;
}

}  // namespace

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
    }

    Options options;
    scene::EngineContext engine;
    services::ServicesHub services;
    TextLocalizer localizer;
    scene::View view;
    RootController root;
    std::unique_ptr<ServicesOverlay> overlay;
    std::unique_ptr<PauseCard> card;
    WindowCommands windowCommands;
    bool paused = false;
    bool muted = false;
    bool quitRequested = false;
    TouchObserver touchObserver;
    std::uint64_t frames = 0;
    double virtualTime = 0.0;
};

Shell::Shell(const Options& options, services::DocumentWriter& writer)
    : impl_(std::make_unique<Impl>(options, writer)) {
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
        } else if (button == "Mute" || button == "Speaker") {
            setMuted(!impl_->muted);
        } else if (button == "Fullscreen") {
            if (impl_->windowCommands.toggleFullscreen) impl_->windowCommands.toggleFullscreen();
        } else if (button == "Quit") {
            impl_->quitRequested = true;
        }
    });
}

Shell::~Shell() {
#ifdef __EMSCRIPTEN__
    detachFromPage(*this);
#endif
}

bool Shell::start() {
    const bool loaded = impl_->root.viewDidLoad();
    impl_->overlay->update(0.0, impl_->view);
    impl_->card->layOut(impl_->view);
    return loaded;
}

scene::View& Shell::view() { return impl_->view; }
scene::EngineContext& Shell::engine() { return impl_->engine; }
services::ServicesHub& Shell::services() { return impl_->services; }
RootController& Shell::rootController() { return impl_->root; }
const Options& Shell::options() const { return impl_->options; }
ServicesOverlay& Shell::overlay() { return *impl_->overlay; }

void Shell::advance(double dt) {
    if (impl_->paused) return;
    if (impl_->overlay->isDashboardOpen()) {
        // The achievements panel covers the game: play waits while it is open, as under the
        // pause card; only the panel itself moves.
        impl_->overlay->update(dt, impl_->view);
        return;
    }
    ++impl_->frames;
    impl_->virtualTime += dt;
    impl_->view.advance(dt);
    // Saves are written off the frame; what became of them is told here, on the main thread.
    impl_->services.writer().deliverCompletions();
    impl_->overlay->setNotice(impl_->services.saveStatus().progressNotSaved() ? impl_->services.localized("Progress is not being saved")
                                                                    : std::string());
    impl_->overlay->update(dt, impl_->view);
}

void Shell::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    // Every touch enters here (window, script, autoplay, monkey, replay): one far outside any
    // screen, or not a number, would overflow the game's integer arithmetic on touches.
    sceneLocation = scene::clampedTouchLocation(sceneLocation);
    impl_->card->layOut(impl_->view);
    if (impl_->card->touch(phase, touchId, sceneLocation)) return;
    if (impl_->touchObserver) impl_->touchObserver(phase, {{touchId, sceneLocation}});
    if (impl_->overlay->touch(phase, touchId, sceneLocation)) return;
    impl_->view.dispatchTouch(phase, touchId, sceneLocation);
}

void Shell::touches(scene::TouchPhase phase, const std::vector<std::pair<int, Point>>& given) {
    impl_->card->layOut(impl_->view);
    std::vector<std::pair<int, Point>> touches;
    for (const auto& [id, givenLocation] : given) {
        const Point location = scene::clampedTouchLocation(givenLocation);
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
std::uint64_t Shell::frames() const { return impl_->frames; }
double Shell::virtualTime() const { return impl_->virtualTime; }

void Shell::buildDrawList(scene::DrawList& out) const {
    impl_->view.buildDrawList(out);
    impl_->overlay->appendTo(out);
    impl_->card->layOut(impl_->view);
    impl_->card->appendTo(out);
}

std::optional<Shell::Key> Shell::keyNamed(std::string_view name) {
    if (name == "esc") return Key::Escape;
    if (name == "p") return Key::P;
    if (name == "m") return Key::M;
    if (name == "f11") return Key::F11;
    return std::nullopt;
}

void Shell::key(Key key) {
    switch (key) {
        case Key::Escape:
            // Esc first takes back the question the title asks before a reset.
            if (auto* title = dynamic_cast<title::GameScene*>(impl_->view.sceneRef().get());
                title && !impl_->paused && title->cancelReset())
                break;
            [[fallthrough]];
        case Key::P:
            if (impl_->paused)
                resume();
            else
                pause();
            break;
        case Key::M: setMuted(!impl_->muted); break;
        case Key::F11:
            if (impl_->windowCommands.toggleFullscreen) impl_->windowCommands.toggleFullscreen();
            break;
    }
}

void Shell::focusLost() { pause(); }

// Coming back to the window is not a wish to play on: the card waits for Resume, Esc or P.
void Shell::focusGained() {}

void Shell::pause() {
    impl_->paused = true;
    impl_->view.setPaused(true);
    impl_->card->setShown(true);
}

void Shell::resume() {
    impl_->paused = false;
    impl_->view.setPaused(false);
    impl_->card->setShown(false);
}

bool Shell::isPaused() const { return impl_->paused; }
bool Shell::isMuted() const { return impl_->muted; }

void Shell::setMuted(bool muted) {
    impl_->muted = muted;
    impl_->card->setMuted(muted);
    if (impl_->windowCommands.setMuted) impl_->windowCommands.setMuted(muted);
}

bool Shell::quitRequested() const { return impl_->quitRequested; }
void Shell::setWindowCommands(WindowCommands commands) { impl_->windowCommands = std::move(commands); }
PauseCard& Shell::pauseCard() {
    impl_->card->layOut(impl_->view);  // where it is drawn for the viewport as it stands
    return *impl_->card;
}

}  // namespace nestovo::app
