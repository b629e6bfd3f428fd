/*
 * Brings up the title scene and keeps the game-services flag and the access point in step with the
 * player's sign-in state. viewDidLoad installs the sign-in handler before it loads and presents
 * the scene. Answers arrive in handleSignIn, which switches the services on, passes a sheet to the
 * presenter or switches them off; gameCenterViewControllerDidFinish settles the same state again
 * once the dashboard closes.
 */
#include "app/RootController.h"

#include "platform/core/Console.h"
#include "platform/services/ServicesHub.h"
#include "scenes/title/GameScene.h"

namespace nestovo::app {

namespace {

constexpr Size kPadSceneSize{1539.0, 1539.0};

}  // namespace

RootController::RootController(scene::View& view, services::ServicesHub& services, DeviceIdiom idiom)
    : view_(view), services_(services), idiom_(idiom) {}

RootController::~RootController() {
    // An answer still on its way must not reach a controller that is gone.
    services_.localPlayer().clearAuthenticateHandler();
}

void RootController::showAccessPoint() {
    auto& accessPoint = services_.accessPoint();
    accessPoint.location = services::AccessPointLocation::TopLeading;
    accessPoint.showHighlights = true;
}

bool RootController::viewDidLoad() {
    services_.gameServices().setLeaderboardID(kLeaderboardID);
    // The handler holds a bare this, valid only until the destructor clears it. Set the presenter
    // before this call: a sheet that arrives without one is dropped.
    services_.localPlayer().setAuthenticateHandler(
        [this](services::SignInSheetPtr sheet, const std::optional<services::ServiceError>& error) {
            handleSignIn(std::move(sheet), error);
        });

    // A failed load leaves the view untouched, but the leaderboard id and the sign-in handler stay
    // installed.
    std::shared_ptr<scene::Scene> scene = loadTitleScene();
    if (!scene) return false;
    scene->setScaleMode(scene::ScaleMode::AspectFill);
    // The tablet shows the title square, whatever size its scene file stores.
    if (idiom_ == DeviceIdiom::Pad) scene->setSize(kPadSceneSize);

    view_.presentScene(std::move(scene));
    view_.showsFPS = false;
    view_.showsNodeCount = false;
    return true;
}

// The flag and the access point both follow one reading of the state, so they cannot disagree
// after a sign-out from the dashboard.
void RootController::gameCenterViewControllerDidFinish() {
    const bool signedIn = services_.localPlayer().authenticated();
    services_.gameServices().setEnabled(signedIn);
    if (signedIn) showAccessPoint();
    services_.accessPoint().active = signedIn;
}

std::shared_ptr<scene::Scene> RootController::loadTitleScene() const {
    std::shared_ptr<scene::Scene> scene = view_.engine().loadScene(title::GameScene::kClassName);
    // A scene of another class counts as a failed load, just like a missing one.
    if (!scene || !dynamic_cast<title::GameScene*>(scene.get())) {
        Console::line("Failed to load GameScene.sks");
        return nullptr;
    }
    scene->setScaleMode(scene::ScaleMode::AspectFill);
    return scene;
}

void RootController::handleSignIn(services::SignInSheetPtr sheet, const std::optional<services::ServiceError>& error) {
    if (services_.localPlayer().authenticated()) {
        Console::line("Authenticated to Game Center!");
        services_.gameServices().setEnabled(true);
        showAccessPoint();
        services_.accessPoint().active = true;
    } else if (sheet) {
        // The sheet comes first: an error passed along with it is not reported.
        presentViewController(std::move(sheet), true);
    } else {
        services_.gameServices().setEnabled(false);
        Console::line("Error authentication to GameCenter: " +
                      (error ? error->localizedDescription : std::string("none")));
    }
}

void RootController::presentViewController(services::SignInSheetPtr sheet, bool animated) {
    if (presenter_) presenter_(std::move(sheet), animated);
}

}  // namespace nestovo::app
