#include "app/KeyboardPlay.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "app/OverlayWidgets.h"
#include "app/automation/AutomationQueries.h"
#include "levels/SceneSchema.h"

namespace nestovo::app {

namespace {

constexpr double kRingPadding = 12.0;

// Every egg and decoy in the air, left to right.
std::vector<scene::NodePtr> spritesInTheAir(const scene::Node& root) {
    std::vector<scene::NodePtr> found;
    const auto visit = [&](const auto& self, const scene::Node& node) -> void {
        for (const auto& child : node.children()) {
            if ((child->name() == levels::schema::kEgg || child->name() == levels::schema::kDecoy) && isVisible(*child))
                found.push_back(child);
            self(self, *child);
        }
    };
    visit(visit, root);
    std::stable_sort(found.begin(), found.end(), [](const scene::NodePtr& a, const scene::NodePtr& b) {
        return scenePosition(*a).x < scenePosition(*b).x;
    });
    return found;
}

}  // namespace

KeyboardPlay::KeyboardPlay() : ring_(makeFocusRing("FocusRing")) { layer_.root().addChild(ring_); }

KeyboardPlay::~KeyboardPlay() = default;

scene::NodePtr KeyboardPlay::chosenNode() const {
    scene::NodePtr node = chosen_.lock();
    return node && node->scene() && isVisible(*node) ? node : nullptr;
}

void KeyboardPlay::chooseNext(const scene::Scene* scene, int step) {
    if (!scene) return;
    const std::vector<scene::NodePtr> inTheAir = spritesInTheAir(*scene);
    if (inTheAir.empty()) {
        chosen_.reset();
        return;
    }
    const scene::NodePtr current = chosenNode();
    auto it = std::find(inTheAir.begin(), inTheAir.end(), current);
    if (step < 0)
        chosen_ = (it == inTheAir.end() || it == inTheAir.begin()) ? inTheAir.back() : *std::prev(it);
    else
        chosen_ = (it == inTheAir.end() || std::next(it) == inTheAir.end()) ? inTheAir.front() : *std::next(it);
}

std::optional<Point> KeyboardPlay::chosenPoint() const {
    const scene::NodePtr node = chosenNode();
    if (!node) return std::nullopt;
    return scenePosition(*node);
}

void KeyboardPlay::layOut(const scene::View& view) {
    layer_.follow(view);
    const scene::NodePtr node = chosenNode();
    ring_->setHidden(!node);
    if (!node) return;
    const Affine toScene = node->transformToScene();
    const double scale = std::hypot(toScene.a, toScene.b);
    double side = 0.0;
    if (const auto* sprite = dynamic_cast<const scene::SpriteNode*>(node.get()))
        side = std::max(sprite->size().width, sprite->size().height) * scale;
    // A sprite still appearing is tiny: the ring keeps a size that can be seen.
    side = std::max(side, 40.0 * CardLayer::unit(view));
    fitFocusRing(*ring_, {side, side}, kRingPadding);
    ring_->setPosition(scenePosition(*node));
}

void KeyboardPlay::appendTo(scene::DrawList& out) const {
    if (!ring_->isHidden()) layer_.appendTo(out);
}

}  // namespace nestovo::app
