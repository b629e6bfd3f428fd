#include "scenes/title/Registration.h"

#include <memory>

#include "platform/scene/SceneFile.h"
#include "scenes/title/GameScene.h"

namespace nestovo::title {

void registerTitleScene() {
    scene::SceneRegistry::add(GameScene::kClassName, [] { return std::make_shared<GameScene>(); });
}

}  // namespace nestovo::title
