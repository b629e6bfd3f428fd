#pragma once

namespace nestovo::scene {
class SceneRegistry;
}
namespace nestovo::services {
class ServicesHub;
}

namespace nestovo::level {

/// Registers the thirteen level scene classes ("LevelOne" … "LevelThirteen") with `classes`;
/// the levels made use `services`, which must outlive the registry.
void registerLevelScenes(scene::SceneRegistry& classes, services::ServicesHub& services);

}  // namespace nestovo::level
