#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelDefinition.h"

namespace nestovo::levels {

/// The first level of a new game.
inline constexpr std::string_view kFirstLevel = "LevelOne";

/// The thirteen levels, in play order from LevelOne, then LevelSeven. Built once.
std::span<const LevelDefinition> levelCatalogue();

/// The level named `name` (exact match), or nullptr for a name that is not a level.
const LevelDefinition* findLevel(std::string_view name);

/// The number a level's name spells ("LevelTwo": 2), the way the player knows the level; 0 for
/// a name that is not a level.
int levelNumber(std::string_view name);

/// True when `name` is one of the thirteen level names.
bool isLevelName(std::string_view name);

/// The `count` levels that follow `from` by their next scenes, `from` first.
/// Empty when `from` is not a level.
std::vector<std::string> playOrder(std::string_view from, int count);

}  // namespace nestovo::levels
