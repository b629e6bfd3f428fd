#include "app/Shell.h"

#include <chrono>
#include <memory>

#include "app/ProgramSetup.h"
#include "app/RootController.h"
#include "app/ServicesOverlay.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Localization.h"
#include "state/SaveStatus.h"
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
Size defaultViewport(DeviceIdiom idiom) { return idiom == DeviceIdiom::Pad ? Size{1536, 2048} : Size{750, 1334}; }

// The options with the seed settled (the clock's when none was given), applied program-wide.
Options settled(Options options) {
    if (!options.seed)
        options.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    applyProgramSettings(options);
    return options;
}

}  // namespace

struct Shell::Impl {
    explicit Impl(const Options& o)
        : options(settled(o)),
          localizer(scene::ResourceBundle::shared().localeDirectory(), o.locale),
          root(view, idiomFromOptions(o)) {
        services::Localizer::setShared(&localizer);
        view.setViewportSize(defaultViewport(root.idiom()));
        // Made after the localizer is in place: its texts are in the player's language.
        overlay = std::make_unique<ServicesOverlay>();
    }
    ~Impl() {
        if (&services::Localizer::shared() == &localizer) services::Localizer::setShared(nullptr);
    }

    Options options;
    TextLocalizer localizer;
    scene::View view;
    RootController root;
    std::unique_ptr<ServicesOverlay> overlay;
    TouchObserver touchObserver;
    std::uint64_t frames = 0;
    double virtualTime = 0.0;
};

Shell::Shell(const Options& options) : impl_(std::make_unique<Impl>(options)) {
    impl_->root.setPresenter([this](services::SignInSheetPtr sheet, bool animated) {
        impl_->overlay->presentSignInSheet(std::move(sheet), animated);
    });
    impl_->overlay->setDashboardFinished([this] { impl_->root.gameCenterViewControllerDidFinish(); });
#ifdef __EMSCRIPTEN__
    attachToPage(*this);
#endif
}

Shell::~Shell() {
#ifdef __EMSCRIPTEN__
    detachFromPage(*this);
#endif
}

bool Shell::start() {
    const bool loaded = impl_->root.viewDidLoad();
    impl_->overlay->update(0.0, impl_->view);
    return loaded;
}

scene::View& Shell::view() { return impl_->view; }
RootController& Shell::rootController() { return impl_->root; }
const Options& Shell::options() const { return impl_->options; }
ServicesOverlay& Shell::overlay() { return *impl_->overlay; }

void Shell::advance(double dt) {
    ++impl_->frames;
    impl_->virtualTime += dt;
    impl_->view.advance(dt);
    // Saves are written off the frame; what became of them is told here, on the main thread.
    services::DocumentWriter::shared().deliverCompletions();
    impl_->overlay->setNotice(state::SaveStatus::progressNotSaved() ? services::localized("Progress is not being saved")
                                                                    : std::string());
    impl_->overlay->update(dt, impl_->view);
}

void Shell::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    // Every touch enters here (window, script, autoplay, monkey, replay): one far outside any
    // screen, or not a number, would overflow the game's integer arithmetic on touches.
    sceneLocation = scene::clampedTouchLocation(sceneLocation);
    if (impl_->touchObserver) impl_->touchObserver(phase, {{touchId, sceneLocation}});
    if (impl_->overlay->touch(phase, touchId, sceneLocation)) return;
    impl_->view.dispatchTouch(phase, touchId, sceneLocation);
}

void Shell::touches(scene::TouchPhase phase, const std::vector<std::pair<int, Point>>& given) {
    std::vector<std::pair<int, Point>> touches = given;
    for (auto& touch : touches) touch.second = scene::clampedTouchLocation(touch.second);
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
}

}  // namespace nestovo::app
