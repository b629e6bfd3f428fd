#include "platform/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/scene/View.h"

namespace nestovo::scene {

Node::Node() = default;

Node::~Node() {
    // Children someone else still holds must not point at a dead parent.
    // (A node in a shown tree is owned by its parent, so it dies only after leaving that tree,
    // which told the scene.)
    for (auto& child : children_) child->parent_ = nullptr;
}

NodePtr Node::make() { return std::make_shared<Node>(); }

Scene* Node::scene() const {
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    return node->kind() == NodeKind::Scene ? static_cast<Scene*>(const_cast<Node*>(node)) : nullptr;
}

EngineContext* Node::engine() const {
    const Scene* shown = scene();
    return shown && shown->view() ? &shown->view()->engine() : nullptr;
}

NodePtr Node::childNodeWithName(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

namespace {
NodePtr findDepthFirst(const Node& node, std::string_view name) {
    for (const auto& child : node.children()) {
        if (child->name() == name) return child;
        if (auto found = findDepthFirst(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

NodePtr Node::findDescendant(std::string_view nameOrPath) const {
    // An empty name (or path segment) asks for nothing; it must not pick the first unnamed node.
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') == std::string_view::npos) return findDepthFirst(*this, nameOrPath);
    // A path walks direct children, one name per segment.
    const Node* at = this;
    NodePtr found;
    std::string_view rest = nameOrPath;
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment.empty()) return nullptr;
        found = at->childNodeWithName(segment);
        if (!found) return nullptr;
        if (slash == std::string_view::npos) return found;
        at = found.get();
        rest = rest.substr(slash + 1);
    }
}

void Node::addChild(NodePtr child) {
    assert(child && "addChild needs a node");
    assert(child.get() != this && "a node cannot be its own child");
    if (!child || child.get() == this) return;
    // A node may not become its own descendant: that would make a cycle.
    for (const Node* up = parent_; up; up = up->parent_) {
        assert(up != child.get() && "a node cannot be added under its own descendant");
        if (up == child.get()) return;
    }
    if (child->parent_) child->removeFromParent();
    child->parent_ = this;
    children_.push_back(std::move(child));
    if (Scene* joined = scene()) joined->noteBusyTreeChanged();
}

void Node::removeFromParent() {
    Node* parent = parent_;
    if (!parent) return;
    auto& siblings = parent->children_;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const NodePtr& n) { return n.get() == this; });
    assert(it != siblings.end() && "a node's parent holds it among its children");
    Scene* left = parent->scene();
    if (left) left->noteBusyTreeChanged();
    parent_ = nullptr;
    if (it != siblings.end()) {
        // Keep this node alive until the erase has finished even if the parent held the last reference.
        NodePtr keep = std::move(*it);
        siblings.erase(it);
        if (left) left->keepUntilStepEnds(std::move(keep));
    }
}

void Node::removeAllChildren() {
    auto removed = std::move(children_);
    children_.clear();
    Scene* left = scene();
    if (left && !removed.empty()) left->noteBusyTreeChanged();
    for (auto& child : removed) {
        child->parent_ = nullptr;
        if (left) left->keepUntilStepEnds(std::move(child));
    }
}

void Node::runAction(ActionPtr action, std::function<void()> completion) {
    assert(action && "runAction needs an action");
    if (!action) return;
    RunningAction running;
    running.instance = action->instantiate();
    running.action = std::move(action);
    running.completion = std::move(completion);
    // A node outside any shown scene is stepped by no one this step: it starts when it is next stepped.
    Scene* tree = scene();
    const EngineContext* shownBy = tree && tree->view() ? &tree->view()->engine() : nullptr;
    running.startsAtStep = shownBy && shownBy->stepClock().inStep() ? shownBy->stepClock().current() + 1 : 0;
    actions_.push_back(std::move(running));
    if (tree) tree->noteBusyTreeChanged();
}

void Node::removeAllActions() {
    if (steppingActions_) {
        // An instance may be executing further up the stack: only mark; stepActions compacts.
        for (auto& running : actions_) running.removed = true;
        return;
    }
    actions_.clear();
}

std::size_t Node::actionCount() const {
    return static_cast<std::size_t>(
        std::count_if(actions_.begin(), actions_.end(), [](const RunningAction& r) { return !r.removed; }));
}

bool Node::hasActions() const {
    return std::any_of(actions_.begin(), actions_.end(), [](const RunningAction& r) { return !r.removed; });
}

bool Node::stepActions(double dt, std::uint64_t step) {
    if (actions_.empty()) return false;
    if (steppingActions_) return true;
    // The caller keeps this node alive while it steps, even when an action takes it out of the
    // tree: the view holds the scene, and its scene keeps what leaves the tree during a step.
    // (Locking a reference here on every step of every busy node was a tenth of a headless run.)
    steppingActions_ = true;
    // Index loop: completions may run new actions on this node, growing the vector.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].removed || actions_[i].startsAtStep > step) continue;
        steppingIndex_ = i;
        ActionInstance* instance = actions_[i].instance.get();
        const double left = instance->step(*this, dt);
        if (left < 0.0 || actions_[i].removed) continue;
        actions_[i].removed = true;
        if (auto completion = std::move(actions_[i].completion)) completion();
    }
    steppingActions_ = false;
    std::erase_if(actions_, [](const RunningAction& r) { return r.removed; });
    return !actions_.empty();
}

void Node::advanceSelf(double) {}

Affine Node::transformToParent() const {
    if (rotation_ == 0.0) return {xScale_, 0.0, 0.0, yScale_, position_.x, position_.y};  // most nodes: no trig
    const double c = std::cos(rotation_), s = std::sin(rotation_);
    return {c * xScale_, s * xScale_, -s * yScale_, c * yScale_, position_.x, position_.y};
}

Affine Node::transformToScene() const {
    Affine total;
    for (const Node* node = this; node->parent_; node = node->parent_) total = node->transformToParent() * total;
    return total;
}

Point Node::convertPointToNode(Point p, const Node& other) const {
    return other.transformToScene().inverted().apply(transformToScene().apply(p));
}

Point Node::convertPointFromNode(Point p, const Node& other) const { return other.convertPointToNode(p, *this); }

bool Node::frameContains(Point) const { return false; }

}  // namespace nestovo::scene
