#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Texture.h"

namespace nestovo::scene {

class Action;
class ActionInstance;
class Node;
/// Actions are immutable descriptions, shared and reusable (a cue action is built once and run
/// by many scenes). Running one makes a private instance on the node.
using ActionPtr = std::shared_ptr<const Action>;

/// The timed behaviours a node can run. Semantics (fixed for the whole game):
/// - a timed action's last update is at exactly t = 1: fades end at exactly 0.0 / 1.0, moves land exactly;
/// - a sequence hands the time left over by one child to the next within the same step;
/// - a run-block or play-sound inside any container runs exactly once;
/// - an action run during a step starts on the next step.
///
/// Usage: actions are immutable and may be shared by many nodes (each run keeps its own state).
/// \code
/// const scene::ActionPtr blink = scene::Action::sequence(
///     {scene::Action::fadeOut(0.25), scene::Action::fadeIn(0.25)});
/// node->runAction(blink);
/// node->runAction(scene::Action::sequence({scene::Action::wait(2.0), scene::Action::removeFromParent()}));
/// \endcode
class Action {
public:
    virtual ~Action() = default;

    /// Total duration in seconds (0 for instant actions).
    double duration() const { return duration_; }

    /// Runs the children one after another. A null child is an assert in the checked build, and
    /// left out otherwise (as in `group`).
    static ActionPtr sequence(std::vector<ActionPtr> actions);
    /// Runs all children side by side; ends when the longest ends.
    static ActionPtr group(std::vector<ActionPtr> actions);
    static ActionPtr wait(double seconds);
    static ActionPtr run(std::function<void()> block);
    static ActionPtr fadeIn(double seconds);
    static ActionPtr fadeOut(double seconds);
    static ActionPtr fadeAlphaTo(double alpha, double seconds);
    static ActionPtr moveToX(double x, double seconds);
    static ActionPtr moveToY(double y, double seconds);
    static ActionPtr moveTo(double x, double y, double seconds);
    static ActionPtr moveBy(double dx, double dy, double seconds);
    /// Rotates to an absolute angle in radians.
    static ActionPtr rotateTo(double radians, double seconds);
    /// Scales both axes to `scale`; over 0 s it applies at the first step.
    static ActionPtr scaleTo(double scale, double seconds);
    /// Tints a sprite (colour and blend factor); on a scene, tints its background.
    static ActionPtr colorize(Color color, double blendFactor, double seconds);
    /// Shows the frames in order, each for `timePerFrame` s; the last frame stays.
    static ActionPtr animate(std::vector<Texture> frames, double timePerFrame);
    static ActionPtr setTexture(Texture texture);
    /// Starts the sound through the audio output of the engine showing the node (none plays while
    /// no engine shows it); with waitForCompletion false it ends at once.
    /// The engine does not know sound lengths, so waiting for completion ends at once as well.
    static ActionPtr playSound(std::string soundFileName, bool waitForCompletion = false);
    static ActionPtr removeFromParent();

    /// Makes the running state of this action for one node. Engine internal.
    virtual std::unique_ptr<ActionInstance> instantiate() const = 0;

protected:
    explicit Action(double duration) : duration_(duration) {}

private:
    double duration_;
};

/// The running state of an action on one node. Engine internal; the game never sees it.
class ActionInstance {
public:
    virtual ~ActionInstance() = default;
    /// Advances by dt seconds. Returns the time left over when the action has finished during this
    /// step (0 or more), or a negative number while it is still running.
    virtual double step(Node& target, double dt) = 0;
};

}  // namespace nestovo::scene
