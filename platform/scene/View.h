#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Touch.h"
#include "platform/scene/Transition.h"
#include "platform/scene/ViewportMapping.h"

namespace nestovo::scene {

/// Shows one scene at a time and drives it: `advance(dt)` steps every running action of the
/// presented scene in tree order (pre-order; each node's actions in the order they were run),
/// then the particles, then the scene's update, then the main queue.
///
/// Usage (a program's loop; headless runs step the same way with fixed steps):
/// \code
/// scene::EngineContext engine(scene::ResourceBundle("build/bundle"), seed);
/// scene::View view(engine);
/// view.setViewportSize({450, 800});
/// view.presentScene(engine.loadScene("GameScene"));
/// for (;;) {
///     view.dispatchTouch(scene::TouchPhase::Began, 1, view.sceneFromViewport(pixel));
///     view.advance(1.0 / 60.0);
///     renderer.draw(view.buildDrawList(), windowPixels);
/// }
/// \endcode
class View {
public:
    /// A view whose scenes run on `engine` (not owned; it must outlive the view).
    explicit View(EngineContext& engine);
    /// A view with an engine context of its own: an empty bundle, silence and the default seed.
    /// Enough for a view that only draws, and for tests of the engine itself.
    View();
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    EngineContext& engine() const { return *engine_; }

    void presentScene(std::shared_ptr<Scene> scene);
    void presentScene(std::shared_ptr<Scene> scene, const Transition& transition);
    Scene* scene() const { return scene_.get(); }
    std::shared_ptr<Scene> sceneRef() const { return scene_; }
    bool inTransition() const { return outgoing_ != nullptr; }

    /// Advances virtual time by dt seconds (nothing happens while paused).
    void advance(double dt);
    /// Seconds advanced since the view was made.
    double currentTime() const { return time_; }

    /// A minimised window pauses the view: no action advances and no time passes.
    bool isPaused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

    /// Touches in scene coordinates; ignored during a transition. The view keeps each touch's
    /// previous location by id.
    void dispatchTouch(TouchPhase phase, int touchId, Point sceneLocation);
    /// Several touches of one event, handed to the scene together.
    void dispatchTouches(TouchPhase phase, const std::vector<std::pair<int, Point>>& touches);

    /// The viewport's size in pixels. The view maps touches and draws its scenes through one
    /// framing (ViewportMapping), so a touch lands on the point drawn under it.
    void setViewportSize(Size pixels);
    Size viewportSize() const { return viewport_; }
    Point sceneFromViewport(Point pixel) const;
    Point viewportFromScene(Point scenePoint) const;
    /// Pixels per scene point (for Fill, the smaller of the two axes).
    double viewportScale() const;

    /// Shows every scene whole: a scene that asks for aspect fill is scaled to fit instead, so no
    /// window shape crops playable space, and the margins show the scene's own world (its
    /// background and whatever it draws beyond its edges). A window wider than the scene's shape
    /// frames the scene's play area instead (frameForWindow), and the framing follows that area
    /// smoothly as it moves. On a screen of the scene's own shape fill, fit and the framing are
    /// all the same picture. Off by default.
    void setShowsWholeScene(bool whole);
    bool showsWholeScene() const { return showsWholeScene_; }
    /// The scale mode the viewport really uses for the presented scene.
    ScaleMode displayedScaleMode() const;
    /// What the viewport shows of the presented scene this frame.
    Framing framing() const;
    /// The rectangle of scene points the viewport shows.
    using VisibleRect = SceneRect;
    VisibleRect visibleSceneRect() const;

    /// The ordered picture of this frame.
    DrawList buildDrawList() const;
    /// Same, reusing `out`'s storage.
    void buildDrawList(DrawList& out) const;

    /// Draws every label this many times its designed size (the player's larger text), each
    /// no wider than its maximum width or the scene; 1 by default.
    void setTextScale(double scale) { textScale_ = scale; }
    double textScale() const { return textScale_; }

    bool showsFPS = false;
    bool showsNodeCount = false;

private:
    void finishTransition();
    void stepScene(Scene& scene, double dt);
    void dispatch(TouchPhase phase, std::vector<Touch> touches);
    /// The framing the presented scene asks for now.
    Framing targetFraming() const;
    /// Brings the framing up to date: at once, or (with `dt` > 0) easing toward where the play
    /// area has gone. Tells the scene when what it shows has changed.
    void refreshFraming(double dt);
    /// False once the scene has changed its size or scale mode since the framing was made: the
    /// mapping then follows the scene at once, before the next step tells it.
    bool framingIsCurrent() const;
    /// The scene points the viewport shows under `framing`.
    VisibleRect visibleRectOf(const Framing& framing) const;

    std::unique_ptr<EngineContext> ownEngine_;
    EngineContext* engine_;
    std::shared_ptr<Scene> scene_;
    std::shared_ptr<Scene> outgoing_;
    // While a scene steps, the scenes its actions replaced (kept alive until the step ends).
    bool steppingScene_ = false;
    std::vector<std::shared_ptr<Scene>> replacedDuringStep_;
    Transition transition_;
    double transitionElapsed_ = 0.0;
    double time_ = 0.0;
    bool paused_ = false;
    bool showsWholeScene_ = false;
    double textScale_ = 1.0;
    Size viewport_ = kDefaultSceneSize;
    Framing framing_;
    Framing outgoingFraming_;                       // the outgoing scene's, held still during a transition
    ScaleMode framedMode_ = ScaleMode::AspectFill;  // what framing_ was made for
    Size framedSceneSize_ = kDefaultSceneSize;
    VisibleRect framedVisible_{};  // what framing_ shows of the scene in framedViewport_
    Size framedViewport_ = kDefaultSceneSize;
    std::map<int, Point> lastTouch_;
    // A node with actions or particles, in tree order. While no node has gained an action or a
    // child or left its parent since the list was made, every listed node is alive and in the
    // tree and is reached by `node`; once something changed, by `weak`, so that a node removed
    // from the tree is freed as soon as its owners let go of it.
    struct BusyNode {
        Node* node;
        std::weak_ptr<Node> weak;
    };
    std::vector<BusyNode> busyNodes_;
    // The emitters among them, in the same order: the particle pass visits only these.
    std::vector<BusyNode> busyEmitters_;
    /// Brings the list of busy nodes up to date for `scene`, walking the tree again only when
    /// some node may have become busy since the last walk.
    void refreshBusyNodes(Scene& scene);
    /// Steps the actions (or, with `particles`, the particles) of every listed node still in `scene`.
    /// Returns how many of them have no actions left.
    std::size_t stepBusyNodes(Scene& scene, const std::vector<BusyNode>& nodes, double dt, std::uint64_t step,
                              std::uint64_t treeAsListed, bool particles);
    const Scene* busyCacheScene_ = nullptr;
    std::uint64_t busyCacheVersion_ = 0;
    mutable std::vector<const Node*> drawScratch_;  // reused each draw-list build
};

}  // namespace nestovo::scene
