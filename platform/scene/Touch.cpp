#include "platform/scene/Touch.h"

#include "platform/scene/Node.h"

namespace nestovo::scene {

Point Touch::locationInNode(const Node& node) const { return node.transformToScene().inverted().apply(location); }

Point Touch::previousLocationInNode(const Node& node) const {
    return node.transformToScene().inverted().apply(previousLocation);
}

}  // namespace nestovo::scene
