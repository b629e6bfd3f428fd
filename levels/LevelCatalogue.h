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

/// The levels in the order a player meets them: the round from `first` by their next scenes, up
/// to the level that leads back into it, then every level no round reaches (a save may name one),
/// in the catalogue's order. Empty when `first` is not in `catalogue`.
std::vector<std::string> meetingOrder(std::span<const LevelDefinition> catalogue, std::string_view first);

/// A level's number as the player meets it (the seventh level played is 7; a level reached only
/// from a save comes after the round's): its place in `meetingOrder`, from 1; 0 for a name that is
/// not a level.
int levelNumber(std::span<const LevelDefinition> catalogue, std::string_view first, std::string_view name);
/// The same in the game's catalogue, from its first level.
int levelNumber(std::string_view name);

/// True for the last level of the round from `first`: the one whose next level was met before
/// in the round, so that completing it starts the next round.
bool endsRound(std::span<const LevelDefinition> catalogue, std::string_view first, std::string_view name);
/// The same in the game's catalogue, from its first level.
bool endsRound(std::string_view name);

/// The perches of every tower in round `round` (from 1) of the game's catalogue: the birds a
/// player gathers in it. The first round starts at the first level; the later ones where the
/// first round's last level leads.
int roundPerches(int round);

/// True when `name` is one of the thirteen level names.
bool isLevelName(std::string_view name);

/// The `count` levels that follow `from` by their next scenes, `from` first.
/// Empty when `from` is not a level.
std::vector<std::string> playOrder(std::string_view from, int count);

}  // namespace nestovo::levels
