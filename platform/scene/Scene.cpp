#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/scene/SpriteNode.h"

namespace nestovo::scene {

Scene::Scene(Size size) : size_(size) {}

Scene::~Scene() = default;

SceneRect Scene::playArea() const { return SceneRect::around(size_); }

void Scene::didChangeVisibleArea(const SceneRect&) {}

Color Scene::shownBackgroundColor() const {
    const double f = tintFactor_, keep = 1.0 - tintFactor_;
    return {background_.r * keep + tint_.r * f, background_.g * keep + tint_.g * f, background_.b * keep + tint_.b * f,
            background_.a * keep + tint_.a * f};
}

namespace {

struct HitSearch {
    Point scenePoint;
    const Node* best = nullptr;
    int bestDepth = -1;
    std::vector<const Node*> order;  // scratch: children sorted into drawing order
};

// Visits nodes in drawing order (siblings by z, stable; parent before children), so among hits
// at one depth the last one seen is the one drawn on top.
void searchHits(HitSearch& search, const Node& node, const Affine& toScene, int depth) {
    const auto& children = node.children();
    const std::size_t first = search.order.size();
    for (const auto& child : children) search.order.push_back(child.get());
    std::stable_sort(search.order.begin() + static_cast<std::ptrdiff_t>(first), search.order.end(),
                     [](const Node* a, const Node* b) { return a->zPosition() < b->zPosition(); });
    for (std::size_t i = first; i < first + children.size(); ++i) {
        const Node* child = search.order[i];
        if (child->isHidden() || !(child->alpha() > 0.0)) continue;  // hides its whole subtree
        const Affine childToScene = toScene * child->transformToParent();
        // Scaled to nothing: neither it nor anything under it covers any point.
        if (childToScene.a * childToScene.d - childToScene.b * childToScene.c == 0.0) continue;
        if (child->hasFrame()) {
            const bool shield =
                child->kind() == NodeKind::Sprite && static_cast<const SpriteNode*>(child)->blocksTouchesBeneath();
            // A shield hides every earlier hit, deeper or not: those nodes are drawn beneath it.
            if ((shield || depth >= search.bestDepth) &&
                child->frameContains(childToScene.inverted().apply(search.scenePoint))) {
                search.best = child;
                search.bestDepth = depth;
            }
        }
        searchHits(search, *child, childToScene, depth + 1);
    }
    search.order.resize(first);
}

}  // namespace

NodePtr Scene::nodeAtPoint(Point scenePoint) {
    HitSearch search;
    search.scenePoint = scenePoint;
    searchHits(search, *this, Affine{}, 1);
    if (!search.best) return weak_from_this().lock();
    return std::const_pointer_cast<Node>(search.best->shared_from_this());
}

void Scene::didMoveToView(View&) {}
void Scene::willMoveFromView(View&) {}
void Scene::update(double) {}
void Scene::touchesBegan(const std::vector<Touch>&) {}
void Scene::touchesMoved(const std::vector<Touch>&) {}
void Scene::touchesEnded(const std::vector<Touch>&) {}
void Scene::touchesCancelled(const std::vector<Touch>&) {}

}  // namespace nestovo::scene
