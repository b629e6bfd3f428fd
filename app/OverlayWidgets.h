#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::app {

/// The pieces the overlays drawn over the game (game-services sheet and dashboard, pause card,
/// settings card) are built of, so that they look alike.

/// Room kept between a text and the edges of its button or panel.
constexpr double kOverlayTextInset = 24.0;
/// Font size of a button's caption.
constexpr double kOverlayButtonFontSize = 30.0;

/// The cards' colours: the panel, its text, a main button and a quiet one.
inline constexpr Color kOverlayPanelColor{0.97, 0.97, 0.95, 1.0};
inline constexpr Color kOverlayInkColor{0.12, 0.14, 0.16, 1.0};
inline constexpr Color kOverlayButtonColor{0.16, 0.47, 0.80, 1.0};
inline constexpr Color kOverlayQuietColor{0.40, 0.44, 0.49, 1.0};
/// Far larger than any window: a card's dimmer catches every touch while the card is up.
inline constexpr Size kOverlayDimmerSize{8000.0, 8000.0};

/// A plain coloured rectangle named `name`.
std::shared_ptr<scene::SpriteNode> overlayBox(std::string name, Size size, Color color, double alpha = 1.0);

/// A centred-vertically label in the overlays' font.
std::shared_ptr<scene::LabelNode> overlayLabel(std::string name, std::string text, double fontSize, Color color,
                                               scene::HorizontalAlignment align = scene::HorizontalAlignment::Center,
                                               bool bold = false);

/// A button: a box of `size` at `at` with its caption (child "<name>Text") shrunk to fit it.
std::shared_ptr<scene::SpriteNode> overlayButton(const std::string& name, std::string text, Point at, Size size,
                                                 Color color);

/// A card over a dimmed game: the node `name` holding a dimmer that catches every touch
/// ("<prefix>Dimmer") and a panel of `panelSize` ("<prefix>Panel") with its bold title
/// ("<prefix>Title", `titleSize` points at `titleY`, shrunk to fit the panel). Add the card's
/// own rows to `panel`.
struct OverlayCard {
    scene::NodePtr card;
    std::shared_ptr<scene::SpriteNode> panel;
};
OverlayCard overlayCard(std::string name, const std::string& prefix, Size panelSize, std::string title,
                        double titleSize, double titleY);

/// A focus ring named `name`, hidden: a dark band outside a bright one, so that it reads on a
/// light sky, a night and a card alike. Sized by fitFocusRing.
scene::NodePtr makeFocusRing(const std::string& name);
/// Sizes the bands of `ring` to frame a box of `size` (scene points) with `padding` of room, at
/// `bandScale` times their width.
void fitFocusRing(scene::Node& ring, Size size, double padding, double bandScale = 1.0);

/// Changes the caption of the button `name` (of `size`) found under `parent`, fitted again.
void setButtonText(scene::Node& parent, const std::string& name, std::string text, Size size);

}  // namespace nestovo::app
