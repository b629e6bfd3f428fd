/*
 * Keeps a level's two particle file names and passes them on to the free effect functions, with no
 * record of what is shown.
 */
#include "scenes/shared/EffectPlayer.h"

#include <utility>

#include "scenes/shared/Effects.h"

namespace nestovo::shared {

EffectPlayer::EffectPlayer(std::string seasonFile, std::string nightFile)
    : seasonFile_(std::move(seasonFile)), nightFile_(std::move(nightFile)) {}

// The names are copied, so `level` need not outlive the player.
EffectPlayer::EffectPlayer(const levels::LevelDefinition& level)
    : EffectPlayer(level.seasonEffectFile, level.nightEffectFile) {}

void EffectPlayer::showEffect(scene::Scene& scene, std::string_view name, Point point, bool still) const {
    // Without `shared::` the name would find this member, not the free function.
    shared::showEffect(scene, name, point, seasonFile_, nightFile_, still);
}

void EffectPlayer::removeEffect(scene::Scene& scene, std::string_view name) const { shared::removeEffect(scene, name); }

}  // namespace nestovo::shared
