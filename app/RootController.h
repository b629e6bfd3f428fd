#pragma once

#include <memory>

#include "app/Options.h"
#include "platform/scene/Scene.h"
#include "platform/scene/View.h"

namespace nestovo::app {

/// Interface orientations as a bit mask.
enum OrientationMask : unsigned {
    Portrait = 1u << 0,
    PortraitUpsideDown = 1u << 1,
    LandscapeLeft = 1u << 2,
    LandscapeRight = 1u << 3,
    AllButUpsideDown = Portrait | LandscapeLeft | LandscapeRight,
    All = Portrait | PortraitUpsideDown | LandscapeLeft | LandscapeRight,
};

enum class DeviceIdiom { Phone, Pad };

/// The one view controller: hosts the view, signs the player in to game services, loads and
/// presents the title scene.
class RootController {
public:
    RootController(scene::View& view, DeviceIdiom idiom);

    /// Leaderboard id, sign-in handler, title scene (pad: 1539 × 1539), present, view flags.
    /// Returns false when the title scene failed to load.
    bool viewDidLoad();
    bool shouldAutorotate() const { return true; }
    unsigned supportedInterfaceOrientations() const;
    bool prefersStatusBarHidden() const { return true; }
    /// Re-reads the sign-in state after the dashboard closes.
    void gameCenterViewControllerDidFinish();

    /// Loads "GameScene" as a GameScene with aspect fill; nullptr (after writing
    /// "Failed to load GameScene.sks") when missing or of another class.
    static std::shared_ptr<scene::Scene> loadTitleScene();

    scene::View& view() { return view_; }
    DeviceIdiom idiom() const { return idiom_; }

private:
    scene::View& view_;
    DeviceIdiom idiom_;
};

}  // namespace nestovo::app
