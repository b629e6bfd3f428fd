#pragma once

#include "platform/core/Color.h"
#include "platform/scene/Node.h"
#include "platform/scene/Texture.h"

namespace nestovo::scene {

enum class BlendMode { Alpha, Add };

/// A textured (or plain coloured) rectangle.
class SpriteNode : public Node {
public:
    static std::shared_ptr<SpriteNode> make(Texture texture = {}, Size size = {});
    std::string className() const override { return "SKSpriteNode"; }
    NodeKind kind() const override { return NodeKind::Sprite; }

    Texture texture() const { return texture_; }
    void setTexture(Texture t) { texture_ = t; }
    Size size() const { return size_; }
    void setSize(Size s) { size_ = s; }
    /// (0.5, 0.5) is the centre.
    Point anchorPoint() const { return anchor_; }
    void setAnchorPoint(Point a) { anchor_ = a; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    double colorBlendFactor() const { return blendFactor_; }
    void setColorBlendFactor(double f) { blendFactor_ = f; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }
    /// A touch shield (a curtain, a full-screen overlay): while it is shown and under a touch,
    /// nothing drawn beneath it can be hit, however deep it sits in the tree. What is drawn on top
    /// of it, its own children included, still can.
    bool blocksTouchesBeneath() const { return blocksTouches_; }
    void setBlocksTouchesBeneath(bool blocks) { blocksTouches_ = blocks; }

    /// The colour multiplied into the texture: mix(white, color, colorBlendFactor). Without a
    /// texture the sprite is filled with `color`.
    Color modulation() const;

    bool frameContains(Point localPoint) const override;
    bool hasFrame() const override { return true; }

private:
    Texture texture_;
    Size size_;
    Point anchor_{0.5, 0.5};
    Color color_ = Color::white();
    double blendFactor_ = 0.0;
    BlendMode blendMode_ = BlendMode::Alpha;
    bool blocksTouches_ = false;
};

}  // namespace nestovo::scene
