#include "platform/scene/SceneTextures.h"

#include <algorithm>

#include "platform/scene/EmitterNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::scene {
namespace {

void collect(const Node& node, std::vector<Texture>& out) {
    Texture texture;
    if (node.kind() == NodeKind::Sprite) texture = static_cast<const SpriteNode&>(node).texture();
    if (node.kind() == NodeKind::Emitter) texture = static_cast<const EmitterNode&>(node).settings().texture;
    if (!texture.isNull() && std::find(out.begin(), out.end(), texture) == out.end()) out.push_back(texture);
    for (const NodePtr& child : node.children()) collect(*child, out);
}

}  // namespace

std::vector<Texture> texturesIn(const Node& root) {
    std::vector<Texture> textures;
    collect(root, textures);
    return textures;
}

}  // namespace nestovo::scene
