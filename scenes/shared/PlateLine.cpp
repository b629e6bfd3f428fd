#include "scenes/shared/PlateLine.h"

#include <algorithm>

namespace nestovo::shared {

namespace {

constexpr double kPlatePaddingX = 22;
constexpr double kPlatePaddingY = 12;
constexpr double kSmallestFontSize = 14;
constexpr double kLinesZ = 2;  // over their parent's own picture and labels

}  // namespace

std::string withNumber(std::string text, const std::string& placeholder, int value) {
    const std::string number = std::to_string(value);
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + number.size()))
        text.replace(at, placeholder.size(), number);
    return text;
}

PlateLine::PlateLine(const std::string& name, double fontSize, Color ink, Color plate)
    : plate_(scene::SpriteNode::make({}, {0, 0})), label_(scene::LabelNode::make()), fontSize_(fontSize) {
    plate_->setName(name);
    plate_->setColor(plate);
    plate_->setZPosition(kLinesZ);
    label_->setName(name + "Text");
    label_->setFontName("DejaVu Sans Bold");
    label_->setFontSize(fontSize);
    label_->setFontColor(ink);
    label_->setHorizontalAlignment(scene::HorizontalAlignment::Center);
    label_->setVerticalAlignment(scene::VerticalAlignment::Center);
    label_->setZPosition(1);
    plate_->addChild(label_);
}

void PlateLine::setText(const std::string& text) {
    // The progress line is set again on every drag of the tower: measuring the same words again
    // each time would put text layout back on the frame.
    if (text == label_->text() && (text.empty() || plate_->size().width > 0)) return;
    label_->setText(text);
    label_->setFontSize(fontSize_);
    auto box = label_->textBox();
    const double room = kMaxWidth - 2 * kPlatePaddingX;
    if (box.width > room) {
        label_->setFontSize(std::max(kSmallestFontSize, fontSize_ * room / box.width));
        box = label_->textBox();
    }
    plate_->setSize(text.empty() ? Size{0, 0} : Size{box.width + 2 * kPlatePaddingX, box.height + 2 * kPlatePaddingY});
    // Large text grows the words only into the plate's margin: the plate is sized here, once,
    // while the text size is the window's to choose at drawing time.
    label_->setMaximumWidth(box.width + kPlatePaddingX);
}

// White words on a dark slate, and the curtain's ink on near-white paper: both far above 4.5:1
// whatever shows through the plates (the tests hold them to it on every level colour and at night).
Color lightInk() { return Color::white(); }
Color darkInk() { return {0x1f / 255.0, 0x33 / 255.0, 0x3d / 255.0, 1.0}; }
Color darkPlate() { return {0x14 / 255.0, 0x22 / 255.0, 0x2a / 255.0, 0.82}; }
Color lightPlate() { return {1.0, 1.0, 1.0, 0.86}; }

}  // namespace nestovo::shared
