#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/View.h"
#include "scenes/level/LevelSnapshot.h"

namespace nestovo::app {

class Shell;
}  // namespace nestovo::app
namespace nestovo::app {

/// A tireless player for headless runs. In the title scene it touches the start button once the
/// egg is fully in; in a level it touches the start label (or the curtain) once the label's
/// alpha is exactly 1, and every egg while it hovers, but only where the scene's hit test really
/// finds that egg, so it never touches a decoy. Game ends restart by themselves, and so it goes on.
class Autoplay {
public:
    /// The touch id autoplay's touches use.
    static constexpr int kTouchId = 2;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    /// Looks at the frame just advanced and touches what a good player would.
    void afterFrame(Shell& shell);

private:
    void playTitle(Shell& shell, scene::Scene& scene);
    void playLevel(Shell& shell, scene::Scene& scene);
    static void tapAt(Shell& shell, Point scenePoint);
    static std::optional<Point> startPoint(Shell& shell, scene::Scene& scene, const level::LevelSnapshot& level);

    enum class SceneKind { Other, Title, Level };
    /// What the shown scene is, worked out once per scene rather than with casts every frame.
    SceneKind kindOf(const scene::View& view);

    bool enabled_ = false;
    std::weak_ptr<scene::Scene> startedTitle_;
    std::weak_ptr<scene::Scene> classified_;
    const scene::Scene* classifiedAddress_ = nullptr;
    SceneKind classifiedKind_ = SceneKind::Other;
    // Last frame's position of each flying egg by its perch position, and this frame's (kept to
    // reuse its storage).
    std::vector<std::pair<std::size_t, Point>> eggPositions_, seen_;
    // What this frame's level shows, refilled each frame (kept to reuse its storage).
    level::LevelSnapshot aims_;
};

}  // namespace nestovo::app
