#pragma once

#include <string>
#include <string_view>

#include "levels/LevelDefinition.h"
#include "platform/core/Geometry.h"
#include "platform/scene/Scene.h"

namespace nestovo::shared {

/// A level's particle effects: remembers which season and night files the level uses, so the
/// level scene asks only for an effect by name.
class EffectPlayer {
public:
    /// Effects with the given season file ("Spring.sks") and night file ("Night.sks").
    EffectPlayer(std::string seasonFile, std::string nightFile);
    /// Effects with the season and night files of `level`.
    explicit EffectPlayer(const levels::LevelDefinition& level);

    /// Shows the effect `name` in `scene` (see shared::showEffect); `point` is used by "Poof" only;
    /// `still`: the player asked for reduced motion.
    void showEffect(scene::Scene& scene, std::string_view name, Point point = {}, bool still = false) const;
    /// Removes the scene's first child called `name`, if any.
    void removeEffect(scene::Scene& scene, std::string_view name) const;

    const std::string& seasonFile() const { return seasonFile_; }
    const std::string& nightFile() const { return nightFile_; }

private:
    std::string seasonFile_;
    std::string nightFile_;
};

}  // namespace nestovo::shared
