#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/EmitterNode.h"
#include "platform/scene/Scene.h"

namespace nestovo::scene {

class EngineContext;

/// The scene classes the scene files may name. The game registers its classes at start-up.
class SceneRegistry {
public:
    using Factory = std::function<std::shared_ptr<Scene>()>;
    /// Registers `factory` for `className`; a class registered twice, or without a name or a
    /// factory, is an assert in the checked build (the later one wins otherwise).
    void add(std::string className, Factory factory);
    /// A new scene of that class ("SKScene" is a plain scene), or nullptr when unknown.
    std::shared_ptr<Scene> make(std::string_view className) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

/// Reading scene and particle files (JSON; format in docs/formats.md).
namespace files {

/// Builds the scene a scene document describes. nullptr (and one console line naming `what`)
/// when the document is malformed or names a class the engine's registry does not hold. Its
/// emitters' particle files come from the engine's bundle.
std::shared_ptr<Scene> sceneFromJson(const nlohmann::json& document, std::string_view what,
                                     const EngineContext& engine);
/// Reads the emitter settings of a particle document; false (and one console line) when malformed.
bool emitterSettingsFromJson(const nlohmann::json& document, EmitterSettings& out, std::string_view what);

}  // namespace files
}  // namespace nestovo::scene
