#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/scene/Action.h"

namespace nestovo::scene {

class EngineContext;
class Scene;
class Node;
using NodePtr = std::shared_ptr<Node>;
namespace priv {
struct NodeStepping;
}

/// What a node is, for the engine's drawing and hit testing without casts.
enum class NodeKind { Group, Sprite, Label, Emitter, Scene };

/// A node of the scene graph: a transform (position, z, rotation, scale), an alpha, children
/// and running actions. A plain node is a group: it draws nothing and has no frame of its own.
///
/// Usage:
/// \code
/// scene::NodePtr group = scene::Node::make();
/// group->setName("Stack");
/// group->setPosition({0, -400});
/// group->addChild(scene::SpriteNode::make(scene::Texture::named("log01-0"), {240, 90}));
/// scene.addChild(group);
/// group->runAction(scene::Action::fadeOut(0.5), [] { /* on the step the fade ends */ });
/// scene::NodePtr stack = scene.childNodeWithName("Stack");
/// \endcode
/// A node belongs to one parent; the scene that holds it (through its view) gives it its engine.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// An empty placeholder node.
    static NodePtr make();

    /// The node's kind as the automation interface reports it ("SKNode", "SKSpriteNode", …).
    virtual std::string className() const { return "SKNode"; }
    /// The node's kind for the engine (a plain node is a group).
    virtual NodeKind kind() const { return NodeKind::Group; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    Point position() const { return position_; }
    void setPosition(Point p) { position_ = p; }
    double zPosition() const { return z_; }
    void setZPosition(double z) { z_ = z; }
    double zRotation() const { return rotation_; }
    void setZRotation(double radians) { rotation_ = radians; }
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setXScale(double s) { xScale_ = s; }
    void setYScale(double s) { yScale_ = s; }
    void setScale(double s) { xScale_ = yScale_ = s; }
    double alpha() const { return alpha_; }
    void setAlpha(double a) { alpha_ = a; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }

    Node* parent() const { return parent_; }
    /// The scene this node belongs to, or nullptr.
    Scene* scene() const;
    /// The engine context of the view showing this node's scene; nullptr while it is shown in none.
    EngineContext* engine() const;
    const std::vector<NodePtr>& children() const { return children_; }
    /// The direct child with exactly this name, or nullptr.
    NodePtr childNodeWithName(std::string_view name) const;
    /// The first node of this name in the subtree (depth-first, pre-order, this node excluded),
    /// or, for a path "A/B/C", the node reached by direct children. nullptr when absent.
    NodePtr findDescendant(std::string_view nameOrPath) const;
    /// Adds a child last; a node that has a parent is moved. A null child, the node itself or one
    /// of its ancestors is a programmer error: an assert in the checked build, refused otherwise.
    void addChild(NodePtr child);
    void removeFromParent();
    void removeAllChildren();

    /// Runs the action; it starts on the next step of the view. The completion runs once, after
    /// the action ends, and never if the action is removed first. A null action is an assert in
    /// the checked build, and nothing otherwise.
    void runAction(ActionPtr action, std::function<void()> completion = {});
    /// Stops every action of this node; their completions never run. Safe inside completions,
    /// also for other nodes' actions.
    void removeAllActions();
    /// Running (and pending) actions that have not been removed.
    std::size_t actionCount() const;
    bool hasActions() const;

    /// Maps node-local points to the parent's space.
    Affine transformToParent() const;
    /// Maps node-local points to the scene's space (identity for the scene itself).
    Affine transformToScene() const;
    /// This node's point `p` expressed in `other`'s space.
    Point convertPointToNode(Point p, const Node& other) const;
    /// `other`'s point `p` expressed in this node's space.
    Point convertPointFromNode(Point p, const Node& other) const;

    /// Whether a point in this node's own space lies inside its frame. Groups have no frame.
    virtual bool frameContains(Point localPoint) const;
    /// Whether the node draws something of its own and so can be hit.
    virtual bool hasFrame() const { return false; }

protected:
    /// Per-frame work of the node itself (particles); nothing for plain nodes. The view runs it
    /// once a step, after the actions.
    virtual void advanceSelf(double dt);

private:
    // The engine's own calls (stepping, asked by the view and the action containers).
    friend struct priv::NodeStepping;
    bool stepActions(double dt, std::uint64_t step);
    bool currentActionRemoved() const;

    struct RunningAction {
        ActionPtr action;  // keeps the description the instance reads alive
        std::unique_ptr<ActionInstance> instance;
        std::function<void()> completion;
        bool removed = false;
        std::uint64_t startsAtStep = 0;  // run during a step: starts on the next one
    };

    std::string name_;
    Point position_;
    double z_ = 0.0;
    double rotation_ = 0.0;
    double xScale_ = 1.0;
    double yScale_ = 1.0;
    double alpha_ = 1.0;
    bool hidden_ = false;
    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    std::vector<RunningAction> actions_;
    bool steppingActions_ = false;
    std::size_t steppingIndex_ = 0;
};

// Asked by every container action at every step of its child: kept inline.
inline bool Node::currentActionRemoved() const {
    return steppingActions_ && steppingIndex_ < actions_.size() && actions_[steppingIndex_].removed;
}

namespace priv {

/// The engine's own steps of a node, out of the game's reach: the view steps the nodes of the
/// scene it shows, and action containers ask whether the action they step was removed. Tests
/// that step one node by itself use it too; game code never does.
struct NodeStepping {
    /// Steps the node's actions by dt in the view's step number `step` (the view calls it in tree
    /// order); actions run during that step wait for the next. The caller holds the node: an
    /// action may take it out of its tree.
    /// False once the node has no actions left.
    static bool stepActions(Node& node, double dt, std::uint64_t step) { return node.stepActions(dt, step); }
    /// Whether the action being stepped on the node right now was removed (containers stop
    /// stepping their children at once when it was).
    static bool currentActionRemoved(const Node& node) { return node.currentActionRemoved(); }
    /// The node's own per-frame work (particles).
    static void advanceSelf(Node& node, double dt) { node.advanceSelf(dt); }
};

}  // namespace priv

}  // namespace nestovo::scene
