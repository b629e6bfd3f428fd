#include "app/CardLayer.h"

#include <algorithm>

namespace nestovo::app {

namespace {
// The cards are designed on a 750 × 1000 point page and scaled to the visible part of the scene.
constexpr double kDesignWidth = 750.0;
constexpr double kDesignHeight = 1000.0;
}  // namespace

CardLayer::CardLayer(std::vector<std::string> buttons)
    : root_(std::make_shared<scene::Scene>()), buttons_(std::move(buttons)) {
    root_->setBackgroundColor(Color::clear());
    drawView_.presentScene(root_);
}

CardLayer::~CardLayer() = default;

void CardLayer::follow(const scene::View& view) {
    if (const scene::Scene* shown = view.scene()) root_->setSize(shown->size());
    drawView_.setTextScale(view.textScale());
}

double CardLayer::unit(const scene::View& view) {
    const scene::View::VisibleRect visible = view.visibleSceneRect();
    const double width = std::max(1.0, visible.x1 - visible.x0);
    const double height = std::max(1.0, visible.y1 - visible.y0);
    return std::min(width / kDesignWidth, height / kDesignHeight);
}

double CardLayer::fits(const scene::View& view, Size panel) { return fits(view.visibleSceneRect(), panel); }

double CardLayer::fits(const scene::View::VisibleRect& visible, Size panel) {
    return 0.98 * std::min((visible.x1 - visible.x0) / std::max(1.0, panel.width),
                           (visible.y1 - visible.y0) / std::max(1.0, panel.height));
}

Point CardLayer::centre(const scene::View& view) { return centre(view.visibleSceneRect()); }

Point CardLayer::centre(const scene::View::VisibleRect& visible) {
    return {(visible.x0 + visible.x1) / 2, (visible.y0 + visible.y1) / 2};
}

std::string CardLayer::buttonAt(Point sceneLocation) const {
    const scene::NodePtr hit = root_->nodeAtPoint(sceneLocation);
    for (const scene::Node* node = hit.get(); node && node != root_.get(); node = node->parent())
        if (std::find(buttons_.begin(), buttons_.end(), node->name()) != buttons_.end()) return node->name();
    return "";
}

bool CardLayer::touch(scene::TouchPhase phase, int touchId, Point sceneLocation, bool modal,
                      const std::function<void(const std::string&)>& activated) {
    // A touch belongs to whoever saw it begin: the layer or the game.
    switch (phase) {
        case scene::TouchPhase::Began: {
            const std::string name = buttonAt(sceneLocation);
            if (!modal && name.empty()) return false;
            pressed_[touchId] = name;
            return true;
        }
        case scene::TouchPhase::Moved: return pressed_.count(touchId) > 0 || modal;
        case scene::TouchPhase::Ended: {
            const auto it = pressed_.find(touchId);
            if (it == pressed_.end()) return modal;
            const std::string began = it->second;
            pressed_.erase(it);
            // A button acts when the touch ends on the button it began on.
            if (!began.empty() && buttonAt(sceneLocation) == began && activated) activated(began);
            return true;
        }
        case scene::TouchPhase::Cancelled: return pressed_.erase(touchId) > 0 || modal;
    }
    return false;
}

void appendToTopLayer(const scene::View& drawView, scene::DrawList& scratch, scene::DrawList& out) {
    drawView.buildDrawList(scratch);
    if (scratch.layers.empty()) return;
    if (out.layers.empty()) {
        scene::DrawLayer layer;
        layer.framing = scratch.layers.front().framing;
        layer.background = Color::clear();
        out.layers.push_back(std::move(layer));
    }
    // Drawn as part of the top layer: a layer of its own would be weighed as a cross-fade.
    auto& commands = out.layers.back().commands;
    const auto& mine = scratch.layers.front().commands;
    commands.insert(commands.end(), mine.begin(), mine.end());
}

void CardLayer::appendTo(scene::DrawList& out) const { appendToTopLayer(drawView_, scratch_, out); }

}  // namespace nestovo::app
