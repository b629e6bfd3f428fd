/*
 * Gives the scene registry a factory whose every call builds a fresh title scene around the same
 * services hub.
 */
#include "scenes/title/Registration.h"

#include <memory>

#include "platform/scene/SceneFile.h"
#include "scenes/title/GameScene.h"

namespace nestovo::title {

void registerTitleScene(scene::SceneRegistry& classes, services::ServicesHub& services) {
    classes.add(GameScene::kClassName, [&services] { return std::make_shared<GameScene>(services); });
}

}  // namespace nestovo::title
