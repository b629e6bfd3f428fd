#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Geometry.h"
#include "platform/scene/Scene.h"

namespace nestovo::shared {

/// The effect names a level scene may show.
inline constexpr std::string_view kPoofEffect = "Poof";
inline constexpr std::string_view kSeasonEffect = "Season";
inline constexpr std::string_view kRainEffect = "Rain";
inline constexpr std::string_view kNightEffect = "Night";

/// One particle effect as shown: the particle file it loads, whether it sits at the given point
/// (otherwise at the scene's centre) and how long it stays before it is removed.
struct EffectDefinition {
    std::string name;
    std::string particleFile;
    bool atGivenPoint = false;
    double lifeSeconds = 0.0;
};

/// The effect called `name`, with the level's own season and night particle files filled in;
/// no value for a name that is not an effect.
std::optional<EffectDefinition> effectNamed(std::string_view name, std::string_view seasonFile,
                                            std::string_view nightFile);

/// Shows the effect `name` in `scene`: loads its emitter, places it (at `point` for "Poof", at
/// (0, 0) otherwise), names it after the effect, lets its particles live in the scene's space and
/// adds it to the scene; a wait of the effect's life, run on the scene, then removes it by name.
/// An unknown name or a particle file the bundle lacks shows nothing and starts no timer.
/// `still` (the player asked for reduced motion): the emitter is placed and removed as always,
/// but gives birth to no particle, so no leaf, flake, mote, streak or sparkle moves.
void showEffect(scene::Scene& scene, std::string_view name, Point point, std::string_view seasonFile,
                std::string_view nightFile, bool still = false);

/// Removes the scene's first child called `name`, if any. With two effects of one name shown,
/// the older one goes first.
void removeEffect(scene::Scene& scene, std::string_view name);

}  // namespace nestovo::shared
