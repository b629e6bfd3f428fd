#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/EmitterNode.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneTextures.h"
#include "platform/scene/SpriteNode.h"

using namespace nestovo::scene;

namespace {

// What a scene can draw before it is drawn: hidden and transparent nodes too (a curtain not yet
// down, a card not yet shown), nested ones, emitters' particles, each texture once.
TEST(SceneTextures, EveryTextureTheTreeCanDrawOnce) {
    Scene scene;
    auto backdrop = SpriteNode::make(Texture::named("tex-backdrop"), {100, 100});
    auto card = SpriteNode::make(Texture::named("tex-card"), {10, 10});
    card->setHidden(true);
    auto group = Node::make();
    auto faded = SpriteNode::make(Texture::named("tex-perch"), {10, 10});
    faded->setAlpha(0.0);
    group->addChild(faded);
    group->addChild(SpriteNode::make(Texture::named("tex-perch"), {10, 10}));
    card->addChild(SpriteNode::make(Texture::named("tex-on-card"), {5, 5}));
    EmitterSettings rain;
    rain.texture = Texture::named("tex-drop");
    group->addChild(EmitterNode::make(rain));
    group->addChild(SpriteNode::make(Texture{}, {10, 10}));  // a solid rectangle: no image
    scene.addChild(backdrop);
    scene.addChild(card);
    scene.addChild(group);

    std::vector<std::string> names;
    for (const Texture& texture : texturesIn(scene)) names.push_back(texture.name());
    EXPECT_EQ(names, (std::vector<std::string>{"tex-backdrop", "tex-card", "tex-on-card", "tex-perch", "tex-drop"}));
}

}  // namespace
