/*
 * Walks the species catalogue and takes each earning species' identifier and name from a temporary
 * Bird and its earned state from the game services record, then sorts the entries.
 */
#include "app/AchievementList.h"

#include <algorithm>

#include "birds/Bird.h"
#include "birds/Catalogue.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::app {

std::vector<AchievementEntry> achievementList(services::ServicesHub& services) {
    const auto& record = services.gameServicesStore().record();
    std::vector<AchievementEntry> list;
    for (const birds::Species& species : birds::speciesCatalogue()) {
        if (species.achievementID == birds::kNoAchievement) continue;
        const birds::Bird bird{std::string(species.type)};
        list.push_back(
            {bird.achievementID(), bird.displayName(services.text()), record.isEarned(bird.achievementID())});
    }
    // Identifiers compare as text, which gives number order only while they share one width, as
    // "0002" before "0009".
    std::sort(list.begin(), list.end(),
              [](const AchievementEntry& a, const AchievementEntry& b) { return a.identifier < b.identifier; });
    return list;
}

}  // namespace nestovo::app
