#include "app/CardFocus.h"

#include <algorithm>
#include <cmath>

#include "app/OverlayWidgets.h"
#include "app/automation/AutomationQueries.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::app {

CardFocus::CardFocus() : ring_(makeFocusRing("CardFocusRing")) { layer_.root().addChild(ring_); }

CardFocus::~CardFocus() = default;

void CardFocus::offer(const std::string& card, std::vector<scene::NodePtr> buttons, std::size_t main) {
    if (card != card_) focused_.reset();
    card_ = card;
    buttons_.assign(buttons.begin(), buttons.end());
    main_ = std::min(main, buttons.empty() ? 0 : buttons.size() - 1);
    // A button that left the card takes the focus with it.
    if (const scene::NodePtr now = focused_.lock();
        now && std::none_of(buttons.begin(), buttons.end(), [&](const scene::NodePtr& b) { return b == now; }))
        focused_.reset();
}

void CardFocus::move(int step) {
    if (buttons_.empty()) return;
    const scene::NodePtr now = focused();
    if (!now) {
        focused_ = buttons_[main_];
        return;
    }
    const auto count = static_cast<long>(buttons_.size());
    long at = 0;
    for (long i = 0; i < count; ++i)
        if (buttons_[static_cast<std::size_t>(i)].lock() == now) at = i;
    focused_ = buttons_[static_cast<std::size_t>(((at + step) % count + count) % count)];
}

scene::NodePtr CardFocus::focused() const {
    scene::NodePtr node = focused_.lock();
    return node && isVisible(*node) ? node : nullptr;
}

scene::NodePtr CardFocus::pressed() const {
    if (scene::NodePtr node = focused()) return node;
    if (buttons_.empty()) return nullptr;
    scene::NodePtr main = buttons_[main_].lock();
    return main && isVisible(*main) ? main : nullptr;
}

void CardFocus::layOut(const scene::View& view) {
    layer_.follow(view);
    const scene::NodePtr node = focused();
    ring_->setHidden(!node);
    if (!node) return;
    const Affine toScene = node->transformToScene();
    const double scale = std::hypot(toScene.a, toScene.b);
    Size size{40, 40};
    if (const auto* sprite = dynamic_cast<const scene::SpriteNode*>(node.get()))
        size = {sprite->size().width * scale, sprite->size().height * scale};
    const double unit = CardLayer::unit(view);
    fitFocusRing(*ring_, size, 6.0 * unit, unit);
    // A button's frame is centred on its position unless its anchor says otherwise.
    Point at = scenePosition(*node);
    if (const auto* sprite = dynamic_cast<const scene::SpriteNode*>(node.get()))
        at = at + Point{(0.5 - sprite->anchorPoint().x) * size.width, (0.5 - sprite->anchorPoint().y) * size.height};
    ring_->setPosition(at);
}

void CardFocus::appendTo(scene::DrawList& out) const {
    if (!ring_->isHidden()) layer_.appendTo(out);
}

}  // namespace nestovo::app
