#include "platform/scene/LabelNode.h"

#include <algorithm>

namespace nestovo::scene {
namespace {

// Without a font engine: about 0.6 em per character and one em high.
Size estimateText(const std::string& text, const std::string&, double size) {
    std::size_t codePoints = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++codePoints;  // continuation bytes do not start a character
    return {0.6 * size * static_cast<double>(codePoints), size};
}

// The measurer in force on this thread.
Size measured(const std::string& text, const std::string& font, double size) {
    const LabelNode::Measurer* routed = LabelNode::MeasurerRoute::current();
    return routed ? (*routed)(text, font, size) : estimateText(text, font, size);
}

// Share of the line height that lies below the baseline.
constexpr double kDescent = 0.2;

}  // namespace

std::shared_ptr<LabelNode> LabelNode::make(std::string text) {
    auto label = std::make_shared<LabelNode>();
    label->setText(std::move(text));
    return label;
}

LabelNode::Box LabelNode::textBox() const { return textBoxAtSize(fontSize_); }

LabelNode::Box LabelNode::textBoxAtSize(double fontSize) const {
    const Size size = text_.empty() ? Size{} : measured(text_, fontName_, fontSize);
    Box box{0.0, 0.0, size.width, size.height};
    switch (hAlign_) {
        case HorizontalAlignment::Center: box.x = -size.width / 2; break;
        case HorizontalAlignment::Left: box.x = 0.0; break;
        case HorizontalAlignment::Right: box.x = -size.width; break;
    }
    switch (vAlign_) {
        case VerticalAlignment::Baseline: box.y = -kDescent * size.height; break;
        case VerticalAlignment::Center: box.y = -size.height / 2; break;
        case VerticalAlignment::Top: box.y = -size.height; break;
        case VerticalAlignment::Bottom: box.y = 0.0; break;
    }
    return box;
}

double LabelNode::scaledFontSize(double textScale, double room) const {
    if (!(textScale > 1.0) || text_.empty()) return fontSize_;
    const double limit = maximumWidth_ > 0.0 ? maximumWidth_ : room;
    double size = fontSize_ * textScale;
    if (!(limit > 0.0)) return size;
    // Width is close to proportional to the size, but hinting is not: a few rounds settle it.
    for (int round = 0; round < 4 && size > fontSize_; ++round) {
        const double width = measured(text_, fontName_, size).width;
        if (width <= limit || width <= 0.0) break;
        size = std::max(fontSize_, size * limit / width * 0.99);
    }
    return size;
}

bool LabelNode::frameContains(Point p) const {
    if (text_.empty()) return false;
    const Box box = textBox();
    return p.x >= box.x && p.x <= box.x + box.width && p.y >= box.y && p.y <= box.y + box.height;
}

}  // namespace nestovo::scene
