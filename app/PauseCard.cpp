#include "app/PauseCard.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/LabelFitting.h"
#include "app/OverlayWidgets.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Texture.h"
#include "platform/services/Localization.h"

namespace nestovo::app {

namespace {

using scene::HorizontalAlignment;
using scene::LabelNode;
using scene::Node;
using scene::SpriteNode;

// Designed on a 750 × 1000 point page and scaled to the visible part of the scene, like the
// game-services overlay.
constexpr double kDesignWidth = 750.0;
constexpr double kDesignHeight = 1000.0;
constexpr double kSpeakerSize = 64.0;
constexpr double kCornerMargin = 20.0;
constexpr Size kPanelSize{660, 700};
constexpr Size kButtonSize{280, 84};
// Far larger than any window: the dimmer catches every touch while the card is up.
constexpr Size kDimmerSize{8000.0, 8000.0};

constexpr std::array<std::string_view, 5> kButtons{"Speaker", "Resume", "Mute", "Fullscreen", "Quit"};

const Color kPanelColor{0.97, 0.97, 0.95, 1.0};
const Color kInkColor{0.12, 0.14, 0.16, 1.0};
const Color kButtonColor{0.16, 0.47, 0.80, 1.0};
const Color kQuietButtonColor{0.40, 0.44, 0.49, 1.0};

std::shared_ptr<SpriteNode> box(std::string name, Size size, Color color, double alpha = 1.0) {
    return overlayBox(std::move(name), size, color, alpha);
}

std::shared_ptr<LabelNode> label(std::string name, std::string text, double size, Color color, bool bold = false) {
    return overlayLabel(std::move(name), std::move(text), size, color, HorizontalAlignment::Center, bold);
}

std::shared_ptr<SpriteNode> button(const std::string& name, std::string text, Point at, Color color) {
    return overlayButton(name, std::move(text), at, kButtonSize, color);
}

}  // namespace

/// The lines of the controls reminder, in the order they are shown (English; looked up in the
/// player's language when shown).
constexpr std::array<const char*, 5> kControlLines{
    "Drag sideways: turn the tower", "Drag up or down: zoom", "M: sound on or off", "F11: fullscreen",
    "Esc or P: pause and resume"};

PauseCard::PauseCard(const services::Localization& text) : text_(text), root_(std::make_shared<scene::Scene>()) {
    root_->setBackgroundColor(Color::clear());
    build();
    drawView_.presentScene(root_);
}

PauseCard::~PauseCard() = default;

void PauseCard::build() {
    speaker_ = SpriteNode::make(scene::Texture::named("speaker-on"), {kSpeakerSize, kSpeakerSize});
    speaker_->setName("Speaker");
    root_->addChild(speaker_);

    card_ = Node::make();
    card_->setName("PauseCard");
    card_->addChild(box("PauseDimmer", kDimmerSize, Color::black(), 0.55));
    auto panel = box("PausePanel", kPanelSize, kPanelColor);
    card_->addChild(panel);
    auto title = label("PauseTitle", text_.localized("Paused"), 44, kInkColor, true);
    shrinkToFit(*title, kPanelSize.width - 2 * kOverlayTextInset);
    title->setPosition({0, 285});
    panel->addChild(title);
    panel->addChild(button("Resume", text_.localized("Resume"), {-150, 180}, kButtonColor));
    panel->addChild(button("Mute", text_.localized("Mute"), {150, 180}, kQuietButtonColor));
    panel->addChild(button("Fullscreen", text_.localized("Fullscreen"), {-150, 70}, kQuietButtonColor));
    panel->addChild(button("Quit", text_.localized("Quit"), {150, 70}, kQuietButtonColor));
    for (std::size_t i = 0; i < kControlLines.size(); ++i) {
        auto line = label("Controls-" + std::to_string(i), text_.localized(kControlLines[i]), 26, kInkColor);
        shrinkToFit(*line, kPanelSize.width - 2 * kOverlayTextInset);
        line->setPosition({0, -45 - 60.0 * static_cast<double>(i)});
        panel->addChild(line);
    }
    card_->setHidden(true);
    root_->addChild(card_);
}

void PauseCard::setShown(bool shown) {
    card_->setHidden(!shown);
    if (!shown) pressed_.clear();
}

bool PauseCard::isShown() const { return !card_->isHidden(); }

void PauseCard::setMuted(bool muted) {
    speaker_->setTexture(scene::Texture::named(muted ? "speaker-off" : "speaker-on"));
    if (auto text = std::dynamic_pointer_cast<LabelNode>(card_->findDescendant("MuteText"))) {
        text->setText(text_.localized(muted ? "Sound on" : "Mute"));
        text->setFontSize(kOverlayButtonFontSize);
        shrinkToFit(*text, kButtonSize.width - 2 * kOverlayTextInset);
    }
}

void PauseCard::layOut(const scene::View& view) {
    const scene::View::VisibleRect visible = view.visibleSceneRect();
    const double width = std::max(1.0, visible.x1 - visible.x0);
    const double height = std::max(1.0, visible.y1 - visible.y0);
    const double unit = std::min(width / kDesignWidth, height / kDesignHeight);
    if (const scene::Scene* shown = view.scene()) root_->setSize(shown->size());
    card_->setPosition({(visible.x0 + visible.x1) / 2, (visible.y0 + visible.y1) / 2});
    card_->setScale(unit);
    // The icon keeps to the top-right corner; the access point has the top-left one.
    const double inset = (kCornerMargin + kSpeakerSize / 2) * unit;
    speaker_->setPosition({visible.x1 - inset, visible.y1 - inset});
    speaker_->setScale(unit);
}

std::string PauseCard::buttonAt(Point sceneLocation) const {
    const scene::NodePtr hit = root_->nodeAtPoint(sceneLocation);
    for (const Node* node = hit.get(); node && node != root_.get(); node = node->parent())
        if (std::find(kButtons.begin(), kButtons.end(), node->name()) != kButtons.end()) return node->name();
    return "";
}

bool PauseCard::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    // A touch belongs to whoever saw it begin: the card (or icon) or the game.
    switch (phase) {
        case scene::TouchPhase::Began: {
            const std::string name = buttonAt(sceneLocation);
            if (!isShown() && name.empty()) return false;
            pressed_[touchId] = name;
            return true;
        }
        case scene::TouchPhase::Moved:
            return pressed_.count(touchId) > 0 || isShown();
        case scene::TouchPhase::Ended: {
            const auto it = pressed_.find(touchId);
            if (it == pressed_.end()) return isShown();
            const std::string began = it->second;
            pressed_.erase(it);
            // A button acts when the touch ends on the button it began on.
            if (!began.empty() && buttonAt(sceneLocation) == began && activated_) activated_(began);
            return true;
        }
        case scene::TouchPhase::Cancelled:
            return pressed_.erase(touchId) > 0 || isShown();
    }
    return false;
}

void PauseCard::appendTo(scene::DrawList& out) const {
    drawView_.buildDrawList(scratch_);
    if (scratch_.layers.empty()) return;
    if (out.layers.empty()) {
        scene::DrawLayer layer;
        layer.framing = scene::Framing::whole(root_->size());
        layer.background = Color::clear();
        out.layers.push_back(std::move(layer));
    }
    // Drawn as part of the top layer: a layer of its own would be weighed as a cross-fade.
    auto& commands = out.layers.back().commands;
    const auto& mine = scratch_.layers.front().commands;
    commands.insert(commands.end(), mine.begin(), mine.end());
}

}  // namespace nestovo::app
