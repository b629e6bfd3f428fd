/*
 * Builds sprites and works out two derived results: the colour multiplied into the texture, and
 * whether a local point hits the rectangle.
 */
#include "platform/scene/SpriteNode.h"

namespace nestovo::scene {

std::shared_ptr<SpriteNode> SpriteNode::make(Texture texture, Size size) {
    auto sprite = std::make_shared<SpriteNode>();
    sprite->setTexture(texture);
    sprite->setSize(size);
    return sprite;
}

Color SpriteNode::modulation() const {
    // a * (1 - f) + b * f lands exactly on the colour at f = 1.
    const double f = blendFactor_, keep = 1.0 - blendFactor_;
    return {keep + color_.r * f, keep + color_.g * f, keep + color_.b * f, keep + color_.a * f};
}

bool SpriteNode::frameContains(Point p) const {
    // A 100 by 50 sprite anchored at (0.5, 0.5) covers x -50 to 50 and y -25 to 25, edges
    // included.
    const double left = -anchor_.x * size_.width;
    const double bottom = -anchor_.y * size_.height;
    return p.x >= left && p.x <= left + size_.width && p.y >= bottom && p.y <= bottom + size_.height;
}

}  // namespace nestovo::scene
