#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::app {

/// The pieces the overlays drawn over the game (game-services sheet and dashboard, pause card)
/// are built of, so that they look alike.

/// Room kept between a text and the edges of its button or panel.
constexpr double kOverlayTextInset = 24.0;
/// Font size of a button's caption.
constexpr double kOverlayButtonFontSize = 30.0;

/// A plain coloured rectangle named `name`.
std::shared_ptr<scene::SpriteNode> overlayBox(std::string name, Size size, Color color, double alpha = 1.0);

/// A centred-vertically label in the overlays' font.
std::shared_ptr<scene::LabelNode> overlayLabel(
    std::string name, std::string text, double fontSize, Color color,
    scene::HorizontalAlignment align = scene::HorizontalAlignment::Center, bool bold = false);

/// A button: a box of `size` at `at` with its caption (child "<name>Text") shrunk to fit it.
std::shared_ptr<scene::SpriteNode> overlayButton(const std::string& name, std::string text, Point at, Size size,
                                                 Color color);

}  // namespace nestovo::app
