#pragma once

#include <string>
#include <vector>

#include "platform/services/ServicesHub.h"

namespace nestovo::app {

/// One achievement as the dashboard lists it.
struct AchievementEntry {
    std::string identifier;   ///< "0001" … "0009"
    std::string speciesName;  ///< the species' display name, in the player's language
    bool earned = false;
};

/// The nine achievements, one per species that earns one, in identifier order, with whether the
/// game services record of `services` holds them as earned.
std::vector<AchievementEntry> achievementList(services::ServicesHub& services);

}  // namespace nestovo::app
