#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/Options.h"
#include "platform/scene/Scene.h"
#include "platform/scene/View.h"
#include "platform/services/ServicesHub.h"
#include "platform/services/SignInSheet.h"

namespace nestovo::app {

/// The game's one leaderboard.
inline constexpr const char* kLeaderboardID = "nestovo_001";

enum class DeviceIdiom { Phone, Pad };

/// The one view controller: hosts the view, signs the player in to game services, loads and
/// presents the title scene.
class RootController {
public:
    /// The view and the services must outlive the controller.
    RootController(scene::View& view, services::ServicesHub& services, DeviceIdiom idiom);
    ~RootController();
    RootController(const RootController&) = delete;
    RootController& operator=(const RootController&) = delete;

    /// Leaderboard id, sign-in handler, title scene (pad: 1539 × 1539), present, view flags.
    /// Returns false when the title scene failed to load.
    bool viewDidLoad();
    /// Re-reads the sign-in state after the dashboard closes.
    void gameCenterViewControllerDidFinish();

    /// Loads "GameScene" from the view's engine as a GameScene with aspect fill; nullptr (after
    /// writing "Failed to load GameScene.sks") when missing or of another class.
    std::shared_ptr<scene::Scene> loadTitleScene() const;

    /// The sign-in handler viewDidLoad installs: signed in → console line, flag on, access point
    /// shown; a sheet → presented by this controller; otherwise flag off and the error line.
    void handleSignIn(services::SignInSheetPtr sheet, const std::optional<services::ServiceError>& error);

    /// Shows a sheet over the game through the presenter (the shell's overlay).
    void presentViewController(services::SignInSheetPtr sheet, bool animated);
    using Presenter = std::function<void(services::SignInSheetPtr sheet, bool animated)>;
    /// Who shows presented sheets; without one a presented sheet is not shown.
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    scene::View& view() { return view_; }
    DeviceIdiom idiom() const { return idiom_; }

private:
    void showAccessPoint();

    scene::View& view_;
    services::ServicesHub& services_;
    DeviceIdiom idiom_;
    Presenter presenter_;
};

}  // namespace nestovo::app
