#include "platform/scene/SpriteNode.h"

namespace nestovo::scene {

std::shared_ptr<SpriteNode> SpriteNode::make(Texture texture, Size size) {
    auto sprite = std::make_shared<SpriteNode>();
    sprite->setTexture(texture);
    sprite->setSize(size);
    return sprite;
}

Color SpriteNode::modulation() const {
    const double f = blendFactor_;
    return {1.0 + (color_.r - 1.0) * f, 1.0 + (color_.g - 1.0) * f, 1.0 + (color_.b - 1.0) * f,
            1.0 + (color_.a - 1.0) * f};
}

bool SpriteNode::frameContains(Point p) const {
    const double left = -anchor_.x * size_.width;
    const double bottom = -anchor_.y * size_.height;
    return p.x >= left && p.x <= left + size_.width && p.y >= bottom && p.y <= bottom + size_.height;
}

}  // namespace nestovo::scene
