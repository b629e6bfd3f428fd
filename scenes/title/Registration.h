#pragma once

namespace nestovo::title {

/// Registers the title scene class ("GameScene") with the scene registry.
void registerTitleScene();

}  // namespace nestovo::title
