#include "app/RootController.h"

#include "platform/core/Console.h"
#include "platform/services/AccessPoint.h"
#include "platform/services/LocalPlayer.h"
#include "scenes/title/GameScene.h"

namespace nestovo::app {

namespace {

constexpr const char* kLeaderboardID = "nestovo_001";
constexpr Size kPadSceneSize{1539.0, 1539.0};

RootController*& assignedController() {
    static RootController* controller = nullptr;
    return controller;
}

void showAccessPoint() {
    auto& accessPoint = services::AccessPoint::shared();
    accessPoint.location = services::AccessPointLocation::TopLeading;
    accessPoint.showHighlights = true;
}

}  // namespace

RootController::RootController(scene::View& view, DeviceIdiom idiom) : view_(view), idiom_(idiom) {}

RootController::~RootController() {
    if (assignedController() == this) assignedController() = nullptr;
}

RootController& RootController::gameViewController() {
    if (RootController* controller = assignedController()) return *controller;
    // Asked for before any view loaded: a controller of its own that nobody ever sees.
    static scene::View detachedView;
    static RootController detached(detachedView, DeviceIdiom::Phone);
    return detached;
}

bool RootController::viewDidLoad() {
    services::setLeaderboardID(kLeaderboardID);
    services::LocalPlayer::local().setAuthenticateHandler(&RootController::handleSignIn);

    std::shared_ptr<scene::Scene> scene = loadTitleScene();
    if (!scene) return false;
    scene->setScaleMode(scene::ScaleMode::AspectFill);
    // The tablet shows the title square, whatever size its scene file stores.
    if (idiom_ == DeviceIdiom::Pad) scene->setSize(kPadSceneSize);

    assignedController() = this;
    view_.presentScene(std::move(scene));
    view_.ignoresSiblingOrder = true;
    view_.showsFPS = false;
    view_.showsNodeCount = false;
    return true;
}

unsigned RootController::supportedInterfaceOrientations() const {
    return idiom_ == DeviceIdiom::Phone ? OrientationMask::AllButUpsideDown : OrientationMask::All;
}

void RootController::gameCenterViewControllerDidFinish() {
    const bool signedIn = services::LocalPlayer::local().authenticated();
    services::setGameCenterEnabled(signedIn);
    if (signedIn) showAccessPoint();
    services::AccessPoint::shared().active = signedIn;
}

std::shared_ptr<scene::Scene> RootController::loadTitleScene() {
    std::shared_ptr<scene::Scene> scene = scene::Scene::nodeWithFileNamed(title::GameScene::kClassName);
    if (!scene || !dynamic_cast<title::GameScene*>(scene.get())) {
        Console::line("Failed to load GameScene.sks");
        return nullptr;
    }
    scene->setScaleMode(scene::ScaleMode::AspectFill);
    return scene;
}

void RootController::handleSignIn(services::SignInSheetPtr sheet, const std::optional<services::ServiceError>& error) {
    if (services::LocalPlayer::local().authenticated()) {
        Console::line("Authenticated to Game Center!");
        services::setGameCenterEnabled(true);
        showAccessPoint();
        services::AccessPoint::shared().active = true;
    } else if (sheet) {
        // The sheet comes first: an error passed along with it is not reported.
        gameViewController().presentViewController(std::move(sheet), true);
    } else {
        services::setGameCenterEnabled(false);
        Console::line("Error authentication to GameCenter: " + (error ? error->localizedDescription : std::string("none")));
    }
}

void RootController::presentViewController(services::SignInSheetPtr sheet, bool animated) {
    if (presenter_) presenter_(std::move(sheet), animated);
}

}  // namespace nestovo::app
