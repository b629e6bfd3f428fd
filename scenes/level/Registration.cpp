#include "scenes/level/Registration.h"

#include <memory>

#include "levels/LevelCatalogue.h"
#include "platform/scene/SceneFile.h"
#include "scenes/level/LevelScene.h"

namespace nestovo::level {

void registerLevelScenes() {
    for (const levels::LevelDefinition& level : levels::levelCatalogue()) {
        const levels::LevelDefinition* row = &level;  // catalogue rows live for the whole process
        scene::SceneRegistry::add(level.name, [row] { return std::make_shared<LevelScene>(*row); });
    }
}

}  // namespace nestovo::level
