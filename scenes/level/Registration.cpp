/*
 * Adds one factory per catalogue row to the registry under the level's name; a level scene is
 * built only when its factory runs.
 */
#include "scenes/level/Registration.h"

#include <memory>

#include "levels/LevelCatalogue.h"
#include "platform/scene/SceneFile.h"
#include "scenes/level/LevelScene.h"

namespace nestovo::level {

void registerLevelScenes(scene::SceneRegistry& classes, services::ServicesHub& services) {
    for (const levels::LevelDefinition& level : levels::levelCatalogue()) {
        const levels::LevelDefinition* row = &level;  // catalogue rows live for the whole process
        // The pointer is captured by value, because `level` itself is gone when the factory runs.
        classes.add(level.name, [row, &services] { return std::make_shared<LevelScene>(*row, services); });
    }
}

}  // namespace nestovo::level
