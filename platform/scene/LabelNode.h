#pragma once

#include <functional>

#include "platform/core/Color.h"
#include "platform/core/ThreadRoute.h"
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
    struct Box {
        double x, y, width, height;
    };
    Box textBox() const;
    /// The text's box as it would be at font size `size`.
    Box textBoxAtSize(double size) const;

    /// The widest the text may be drawn, in the label's own points (0: no limit of its own). A
    /// larger text size grows the label only up to it, so the text stays inside its button or panel.
    double maximumWidth() const { return maximumWidth_; }
    void setMaximumWidth(double width) { maximumWidth_ = width; }
    /// The font size the label is drawn at when the player asks for text `textScale` times the
    /// designed size: it grows by that factor but no wider than its maximum width (or `room`, in
    /// the label's own points, when it has none), and never below its own font size.
    double scaledFontSize(double textScale, double room) const;

    /// Measures text in points: returns {width, height}. Labels measure with the measurer routed
    /// on this thread: the program's whose code runs (a window's measures with its real fonts,
    /// see app::Shell), else an estimate from the font size.
    using Measurer = std::function<Size(const std::string& text, const std::string& font, double size)>;
    /// While alive, labels measured on this thread use the measurer given (an empty one leaves
    /// the one in force); see ThreadRoute. The measurer must outlive the route.
    using MeasurerRoute = ThreadRoute<Measurer>;

    bool frameContains(Point localPoint) const override;
    bool hasFrame() const override { return !text_.empty(); }

private:
    std::string text_;
    std::string fontName_ = "DejaVu Sans";
    double fontSize_ = 32.0;
    double maximumWidth_ = 0.0;
    Color fontColor_ = Color::white();
    HorizontalAlignment hAlign_ = HorizontalAlignment::Center;
    VerticalAlignment vAlign_ = VerticalAlignment::Baseline;
};

}  // namespace nestovo::scene
