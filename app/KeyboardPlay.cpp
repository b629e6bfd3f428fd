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

// The ring: a dark band outside a bright one, so it reads on a light sky and a night alike.
constexpr double kOuterBand = 10.0;
constexpr double kInnerBand = 6.0;
constexpr double kRingPadding = 12.0;
constexpr Color kRingColor{1.0, 0.83, 0.0, 1.0};

// The bands of the ring, outermost first: their width and colour.
struct Band {
    double width;
    Color color;
};
const Band kBands[] = {{kOuterBand + kInnerBand, Color::black()}, {kInnerBand, kRingColor}};

// Four bars a band, framing the chosen sprite; sized by fitRing.
scene::NodePtr makeRing() {
    auto ring = scene::Node::make();
    ring->setName("FocusRing");
    for (const Band& band : kBands) {
        auto frame = scene::Node::make();
        for (int side = 0; side < 4; ++side) frame->addChild(overlayBox("", {band.width, band.width}, band.color));
        ring->addChild(frame);
    }
    ring->setHidden(true);
    return ring;
}

// Sizes the bars of `ring` to frame a square of side `side` (scene points) with some room.
void fitRing(scene::Node& ring, double side) {
    const double inner = side + 2 * kRingPadding;
    const auto& frames = ring.children();
    for (std::size_t f = 0; f < frames.size() && f < std::size(kBands); ++f) {
        const double band = kBands[f].width;
        const double outer = inner + 2 * band;
        const double middle = (inner + band) / 2;
        const Point at[4] = {{0, middle}, {0, -middle}, {-middle, 0}, {middle, 0}};
        const auto& bars = frames[f]->children();
        for (std::size_t i = 0; i < 4 && i < bars.size(); ++i) {
            auto& bar = static_cast<scene::SpriteNode&>(*bars[i]);
            bar.setSize(i < 2 ? Size{outer, band} : Size{band, outer});
            bar.setPosition(at[i]);
        }
    }
}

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

KeyboardPlay::KeyboardPlay() : ring_(makeRing()) { layer_.root().addChild(ring_); }

KeyboardPlay::~KeyboardPlay() = default;

scene::NodePtr KeyboardPlay::chosenNode() const {
    scene::NodePtr node = chosen_.lock();
    return node && node->scene() && isVisible(*node) ? node : nullptr;
}

void KeyboardPlay::chooseNext(const scene::Scene* scene) {
    if (!scene) return;
    const std::vector<scene::NodePtr> inTheAir = spritesInTheAir(*scene);
    if (inTheAir.empty()) {
        chosen_.reset();
        return;
    }
    const scene::NodePtr current = chosenNode();
    auto it = std::find(inTheAir.begin(), inTheAir.end(), current);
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
    fitRing(*ring_, std::max(side, 40.0 * CardLayer::unit(view)));
    ring_->setPosition(scenePosition(*node));
}

void KeyboardPlay::appendTo(scene::DrawList& out) const {
    if (!ring_->isHidden()) layer_.appendTo(out);
}

}  // namespace nestovo::app
