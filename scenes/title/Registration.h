#pragma once

namespace nestovo::scene {
class SceneRegistry;
}
namespace nestovo::services {
class ServicesHub;
}

namespace nestovo::title {

/// Registers the title scene class ("GameScene") with `classes`; the title scenes made use
/// `services`, which must outlive the registry.
void registerTitleScene(scene::SceneRegistry& classes, services::ServicesHub& services);

}  // namespace nestovo::title
