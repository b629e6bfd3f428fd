#include "scenes/shared/Effects.h"

#include <string>

#include "platform/scene/Action.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/EngineContext.h"

namespace nestovo::shared {

namespace {
constexpr double kPoofLife = 10.0;
constexpr double kSceneEffectLife = 30.0;
}  // namespace

std::optional<EffectDefinition> effectNamed(std::string_view name, std::string_view seasonFile,
                                            std::string_view nightFile) {
    if (name == kPoofEffect) return EffectDefinition{std::string(name), "Poof.sks", true, kPoofLife};
    if (name == kSeasonEffect)
        return EffectDefinition{std::string(name), std::string(seasonFile), false, kSceneEffectLife};
    if (name == kRainEffect) return EffectDefinition{std::string(name), "Rain.sks", false, kSceneEffectLife};
    if (name == kNightEffect)
        return EffectDefinition{std::string(name), std::string(nightFile), false, kSceneEffectLife};
    return std::nullopt;
}

void showEffect(scene::Scene& scene, std::string_view name, Point point, std::string_view seasonFile,
                std::string_view nightFile, bool still) {
    const auto effect = effectNamed(name, seasonFile, nightFile);
    if (!effect) return;
    const scene::EngineContext* engine = scene.engine();
    auto emitter = engine ? engine->loadEmitter(effect->particleFile) : nullptr;
    if (!emitter) return;  // a missing particle file (or a scene not shown) only costs the effect; no timer

    if (still) emitter->settings().birthRate = 0.0;
    emitter->setPosition(effect->atGivenPoint ? point : Point{0, 0});
    emitter->setName(effect->name);
    emitter->setTargetNode(&scene);
    scene.addChild(emitter);

    // The timer is an action of the scene itself, so its completion can only run while the
    // scene is alive; holding the scene by reference is safe.
    scene.runAction(scene::Action::wait(effect->lifeSeconds),
                    [&scene, effectName = effect->name] { removeEffect(scene, effectName); });
}

void removeEffect(scene::Scene& scene, std::string_view name) {
    if (auto node = scene.childNodeWithName(name)) node->removeFromParent();
}

}  // namespace nestovo::shared
