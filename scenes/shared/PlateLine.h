#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::shared {

/// One line of words on a plate of its own, so that it reads on any colour under it.
class PlateLine {
public:
    /// A plate named `name` holding the label `name` + "Text".
    PlateLine(const std::string& name, double fontSize, Color ink, Color plate);
    /// Sets the words; the plate follows their width, and words wider than `maxWidth` are set
    /// smaller until they fit.
    void setText(const std::string& text);
    const std::string& text() const { return label_->text(); }
    const std::shared_ptr<scene::SpriteNode>& plate() const { return plate_; }
    const std::shared_ptr<scene::LabelNode>& label() const { return label_; }

    /// Widest a line may be: the scene's width less a margin on each side.
    static constexpr double kMaxWidth = 690;

private:
    std::shared_ptr<scene::SpriteNode> plate_;
    std::shared_ptr<scene::LabelNode> label_;
    double fontSize_;
};

/// The lines' colours: white words on a dark slate, dark ink on near-white paper.
Color lightInk();
Color darkInk();
Color darkPlate();
Color lightPlate();

/// `text` with every `placeholder` replaced by `value`.
std::string withNumber(std::string text, const std::string& placeholder, int value);

}  // namespace nestovo::shared
