#include "scenes/level/Registration.h"

#include <memory>

#include "levels/LevelCatalogue.h"
#include "platform/scene/SceneFile.h"
#include "scenes/level/DiagnosticLevel.h"
#include "scenes/level/LevelOne.h"
#include "scenes/level/LevelScene.h"

namespace nestovo::level {

void registerLevelScenes() {
    for (const levels::LevelDefinition& level : levels::levelCatalogue()) {
        const levels::LevelDefinition* row = &level;  // catalogue rows live for the whole process
        scene::SceneRegistry::Factory factory;
        if (level.name == "LevelOne") {
            factory = [row] { return std::make_shared<LevelOne>(*row); };
        } else if (level.name == "LevelTen") {
            factory = [row] { return std::make_shared<DiagnosticLevel>(*row); };
        } else {
            factory = [row] { return std::make_shared<LevelScene>(*row); };
        }
        scene::SceneRegistry::add(level.name, std::move(factory));
    }
}

}  // namespace nestovo::level
