#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Touch.h"
#include "platform/scene/View.h"

namespace nestovo::app {

class RootController;
class ServicesOverlay;

/// The running program without its window: program-wide set-up from the options (bundle, data
/// directory, seed, locale, audio session, game-services mode, scene classes), the view, the root
/// controller and the game-services overlay (sign-in sheet, access point, dashboard). The desktop
/// runner drives it with SDL; the headless runner drives it with scripted commands.
class Shell {
public:
    /// Sets the program up from the options; a missing seed is taken from the clock and then
    /// stands in `options().seed`, so the seed actually used is always known.
    explicit Shell(const Options& options);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    /// Loads the root controller's view: the title scene is presented. Returns false when the
    /// title scene could not be loaded ("Failed to load GameScene.sks" has been written); the
    /// process must then end with a non-zero status.
    bool start();

    scene::View& view();
    RootController& rootController();
    const Options& options() const;
    /// The game-services overlay (sign-in sheet, access point, dashboard).
    ServicesOverlay& overlay();

    /// Advances virtual time: the view (actions, particles, main queue) and the overlay.
    void advance(double dt);
    /// One touch in scene coordinates; the overlay sees it first. A location beyond
    /// scene::kTouchCoordinateLimit is brought to the limit (and one that is not a number to 0).
    void touch(scene::TouchPhase phase, int touchId, Point sceneLocation);
    /// Several touches of one event, each brought into range as above.
    void touches(scene::TouchPhase phase, const std::vector<std::pair<int, Point>>& touches);
    /// The frame's picture: the view's layers, then the overlay on top.
    void buildDrawList(scene::DrawList& out) const;

    /// Sees every touch event handed to the shell, before it is delivered (recordings).
    using TouchObserver = std::function<void(scene::TouchPhase, const std::vector<std::pair<int, Point>>&)>;
    /// Installs the touch observer; an empty one removes it.
    void setTouchObserver(TouchObserver observer);
    /// How many times `advance` has run since the shell was made.
    std::uint64_t frames() const;
    /// The virtual seconds advanced since the shell was made.
    double virtualTime() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nestovo::app
