#include "app/OverlayWidgets.h"

#include <iterator>

#include "app/LabelFitting.h"

namespace nestovo::app {

std::shared_ptr<scene::SpriteNode> overlayBox(std::string name, Size size, Color color, double alpha) {
    auto sprite = scene::SpriteNode::make({}, size);
    sprite->setName(std::move(name));
    sprite->setColor(color);
    sprite->setAlpha(alpha);
    return sprite;
}

std::shared_ptr<scene::LabelNode> overlayLabel(std::string name, std::string text, double fontSize, Color color,
                                               scene::HorizontalAlignment align, bool bold) {
    auto node = scene::LabelNode::make(std::move(text));
    node->setName(std::move(name));
    node->setFontSize(fontSize);
    node->setFontColor(color);
    node->setFontName(bold ? "DejaVu Sans Bold" : "DejaVu Sans");
    node->setHorizontalAlignment(align);
    node->setVerticalAlignment(scene::VerticalAlignment::Center);
    return node;
}

std::shared_ptr<scene::SpriteNode> overlayButton(const std::string& name, std::string text, Point at, Size size,
                                                 Color color) {
    auto node = overlayBox(name, size, color);
    node->setPosition(at);
    auto caption = overlayLabel(name + "Text", std::move(text), kOverlayButtonFontSize, Color::white(),
                                scene::HorizontalAlignment::Center, true);
    // The inset counts on both sides: a button 280 wide leaves its caption 280 - 48 = 232 points.
    shrinkToFit(*caption, size.width - 2 * kOverlayTextInset);
    node->addChild(caption);
    return node;
}

OverlayCard overlayCard(std::string name, const std::string& prefix, Size panelSize, std::string title,
                        double titleSize, double titleY) {
    OverlayCard made{scene::Node::make(), overlayBox(prefix + "Panel", panelSize, kOverlayPanelColor)};
    made.card->setName(std::move(name));
    made.card->addChild(overlayBox(prefix + "Dimmer", kOverlayDimmerSize, Color::black(), 0.55));
    // Dimmer and panel are siblings under the card node, so hiding, moving or scaling the card
    // acts on both at once.
    made.card->addChild(made.panel);
    auto heading = overlayLabel(prefix + "Title", std::move(title), titleSize, kOverlayInkColor,
                                scene::HorizontalAlignment::Center, true);
    shrinkToFit(*heading, panelSize.width - 2 * kOverlayTextInset);
    heading->setPosition({0, titleY});
    made.panel->addChild(heading);
    return made;
}

namespace {

// The ring's bands, outermost first: their width and colour.
struct Band {
    double width;
    Color color;
};
constexpr double kOuterBand = 10.0;
constexpr double kInnerBand = 6.0;
constexpr Color kRingColor{1.0, 0.83, 0.0, 1.0};
const Band kBands[] = {{kOuterBand + kInnerBand, Color::black()}, {kInnerBand, kRingColor}};

}  // namespace

scene::NodePtr makeFocusRing(const std::string& name) {
    auto ring = scene::Node::make();
    ring->setName(name);
    for (const Band& band : kBands) {
        auto frame = scene::Node::make();
        for (int side = 0; side < 4; ++side) frame->addChild(overlayBox("", {band.width, band.width}, band.color));
        ring->addChild(frame);
    }
    ring->setHidden(true);
    return ring;
}

void fitFocusRing(scene::Node& ring, Size size, double padding, double bandScale) {
    const Size inner{size.width + 2 * padding, size.height + 2 * padding};
    const auto& frames = ring.children();
    for (std::size_t f = 0; f < frames.size() && f < std::size(kBands); ++f) {
        const double band = kBands[f].width * bandScale;
        const Size outer{inner.width + 2 * band, inner.height + 2 * band};
        const double midX = (inner.width + band) / 2, midY = (inner.height + band) / 2;
        const Point at[4] = {{0, midY}, {0, -midY}, {-midX, 0}, {midX, 0}};
        const auto& bars = frames[f]->children();
        for (std::size_t i = 0; i < 4 && i < bars.size(); ++i) {
            auto& bar = static_cast<scene::SpriteNode&>(*bars[i]);
            bar.setSize(i < 2 ? Size{outer.width, band} : Size{band, outer.height});
            bar.setPosition(at[i]);
        }
    }
}

void setButtonText(scene::Node& parent, const std::string& name, std::string text, Size size) {
    const scene::NodePtr button = parent.findDescendant(name);
    auto caption =
        button ? std::dynamic_pointer_cast<scene::LabelNode>(button->childNodeWithName(name + "Text")) : nullptr;
    // An unknown button name, or a button without a label as its caption, leaves everything as it
    // was.
    if (!caption) return;
    caption->setText(std::move(text));
    // Back to full size first, because shrinkToFit never enlarges: otherwise a caption once shrunk
    // for a long text would stay small for a short one.
    caption->setFontSize(kOverlayButtonFontSize);
    shrinkToFit(*caption, size.width - 2 * kOverlayTextInset);
}

}  // namespace nestovo::app
