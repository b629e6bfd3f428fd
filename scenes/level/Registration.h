#pragma once

namespace nestovo::level {

/// Registers the thirteen level scene classes ("LevelOne" … "LevelThirteen") with the scene registry.
void registerLevelScenes();

}  // namespace nestovo::level
