#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Node.h"
#include "platform/scene/Touch.h"

namespace nestovo::scene {

class View;

enum class ScaleMode { Fill, AspectFill, AspectFit, ResizeFill };

/// A phone's portrait screen in points: the size of a scene, a scene file or a view that names none.
inline constexpr Size kDefaultSceneSize{750, 1334};

/// A rectangle of scene points: left, bottom, right, top (y grows upward).
struct SceneRect {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

    /// The rectangle of `size` centred on the origin: a whole scene of that size.
    static constexpr SceneRect around(Size size) {
        return {-size.width / 2, -size.height / 2, size.width / 2, size.height / 2};
    }
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    Point centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    bool contains(const SceneRect& inner) const {
        return inner.x0 >= x0 && inner.x1 <= x1 && inner.y0 >= y0 && inner.y1 <= y1;
    }
    friend bool operator==(const SceneRect&, const SceneRect&) = default;
};

/// The root of a node tree shown in a view. Its anchor is its centre: (0, 0) is the middle of
/// the screen and y grows upward. Subclasses are the game's scenes.
class Scene : public Node {
public:
    explicit Scene(Size size = kDefaultSceneSize);
    ~Scene() override;

    /// The class name the scene was made as ("GameScene", "LevelFive"; "SKScene" for a plain scene).
    std::string className() const override { return className_; }
    NodeKind kind() const override { return NodeKind::Scene; }
    void setClassName(std::string name) { className_ = std::move(name); }

    Size size() const { return size_; }
    void setSize(Size s) { size_ = s; }
    Point anchorPoint() const { return {0.5, 0.5}; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    /// Tint of the background (set by colorize actions): shown = mix(background, color, factor).
    Color tintColor() const { return tint_; }
    void setTintColor(Color c) { tint_ = c; }
    double tintBlendFactor() const { return tintFactor_; }
    void setTintBlendFactor(double f) { tintFactor_ = f; }
    /// The background as drawn, with the tint applied.
    Color shownBackgroundColor() const;

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m) { scaleMode_ = m; }

    /// The view presenting this scene, or nullptr.
    View* view() const { return view_; }

    /// The part of the scene that must stay in sight. A window wider than the scene's own shape
    /// frames this part, scaled up to the window's height, instead of the whole scene (View).
    /// The whole scene unless a subclass says otherwise.
    virtual SceneRect playArea() const;
    /// The rectangle of scene points the view shows has changed (a new window size, or the
    /// framing following the play area). Called once when the scene is presented, too. Does
    /// nothing by default; a scene keeps what sits at the window's edges here.
    virtual void didChangeVisibleArea(const SceneRect& visible);

    /// The deepest visible node under a point of the scene: not hidden, its alpha and every
    /// ancestor's above 0, its frame containing the point; among equals, the one drawn on top.
    /// Plain group nodes are never hit. The scene itself when nothing else is.
    NodePtr nodeAtPoint(Point scenePoint);

    // Callbacks; all do nothing by default.
    virtual void didMoveToView(View& view);
    virtual void willMoveFromView(View& view);
    virtual void update(double currentTime);
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

    bool isPaused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

private:
    // The engine's own calls: the view shows the scene and steps its busy nodes; nodes say when
    // the tree changed.
    friend class View;
    friend class Node;
    void setView(View* v) { view_ = v; }
    /// A number that changes whenever a node of this scene's tree gains an action or a child or
    /// leaves its parent. While it stands still, no node can have become busy, so the view steps
    /// the nodes it collected before instead of walking the tree again.
    std::uint64_t busyTreeVersion() const { return busyTreeVersion_; }
    void noteBusyTreeChanged() { ++busyTreeVersion_; }
    /// While the view steps the scene, a node leaving the tree is kept until the step ends: the
    /// node whose own action took it (or a node above it) out may still be stepping, and its
    /// step then holds no reference of its own.
    void keepUntilStepEnds(NodePtr left) {
        if (stepping_) leftDuringStep_.push_back(std::move(left));
    }

    std::string className_ = "SKScene";
    Size size_;
    Color background_{0.15, 0.15, 0.15, 1.0};
    Color tint_ = Color::white();
    double tintFactor_ = 0.0;
    ScaleMode scaleMode_ = ScaleMode::AspectFill;
    View* view_ = nullptr;
    bool paused_ = false;
    std::uint64_t busyTreeVersion_ = 0;
    bool stepping_ = false;
    std::vector<NodePtr> leftDuringStep_;
};

}  // namespace nestovo::scene
