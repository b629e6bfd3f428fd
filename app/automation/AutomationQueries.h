#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Geometry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::app {

/// The node named `nameOrPath` under `root` (first depth-first match, or an "A/B/C" path).
scene::NodePtr findNode(const scene::Node& root, std::string_view nameOrPath);
/// The first node of that name (depth-first) or path that is visible: neither it nor an ancestor
/// hidden or fully transparent.
scene::NodePtr findVisibleNode(const scene::Node& root, std::string_view nameOrPath);
/// Whether the node and all its ancestors are shown with an alpha above 0.
bool isVisible(const scene::Node& node);
/// The node's position in its scene's space (its parents' transforms applied).
Point scenePosition(const scene::Node& node);

/// The automation answer describing a node: {"node", "class", "position", "alpha", "scale",
/// "zRotation", "texture", "text", "actions", "children"}.
nlohmann::ordered_json describeNode(const scene::Node& node);

/// The automation answer describing the game: the level scene's fields in a level, the title
/// scene's game in the title, the game-services record of `services` and the sounds started.
nlohmann::ordered_json describeState(const scene::Scene* scene, services::ServicesHub& services,
                                     const std::map<std::string, long long>& sounds);

/// The player's settings as `settings` and `setting` answer them: every setting of
/// `services::kSettingRows` by name, a Percent (the volume) as a number, each other one in the
/// form `setting` takes.
nlohmann::ordered_json describeSettings(const services::PlayerSettings& settings);

}  // namespace nestovo::app
