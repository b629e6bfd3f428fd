#pragma once

#include <functional>

#include "platform/core/Color.h"
#include "platform/scene/Node.h"

namespace nestovo::scene {

enum class HorizontalAlignment { Center, Left, Right };
enum class VerticalAlignment { Baseline, Center, Top, Bottom };

/// A line of text.
class LabelNode : public Node {
public:
    static std::shared_ptr<LabelNode> make(std::string text = {});
    std::string className() const override { return "SKLabelNode"; }
    NodeKind kind() const override { return NodeKind::Label; }

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string f) { fontName_ = std::move(f); }
    double fontSize() const { return fontSize_; }
    void setFontSize(double s) { fontSize_ = s; }
    Color fontColor() const { return fontColor_; }
    void setFontColor(Color c) { fontColor_ = c; }
    HorizontalAlignment horizontalAlignment() const { return hAlign_; }
    void setHorizontalAlignment(HorizontalAlignment a) { hAlign_ = a; }
    VerticalAlignment verticalAlignment() const { return vAlign_; }
    void setVerticalAlignment(VerticalAlignment a) { vAlign_ = a; }

    /// The text's box in the label's own space (from alignment and the measured text size).
    struct Box { double x, y, width, height; };
    Box textBox() const;

    /// Measures text in points: returns {width, height}. The desktop backend installs a real
    /// measurer; the default estimates from the font size.
    using Measurer = std::function<Size(const std::string& text, const std::string& font, double size)>;
    static void setMeasurer(Measurer m);

    bool frameContains(Point localPoint) const override;
    bool hasFrame() const override { return !text_.empty(); }

private:
    std::string text_;
    std::string fontName_ = "DejaVu Sans";
    double fontSize_ = 32.0;
    Color fontColor_ = Color::white();
    HorizontalAlignment hAlign_ = HorizontalAlignment::Center;
    VerticalAlignment vAlign_ = VerticalAlignment::Baseline;
};

}  // namespace nestovo::scene
