#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/Texture.h"
#include "platform/scene/ViewportMapping.h"

namespace nestovo::scene {

/// One thing to draw, already flattened: `transform` maps the item's local rectangle into the
/// scene's space (origin at the scene centre, y up).
struct DrawCommand {
    enum class Kind { Sprite, Label, Particle };
    Kind kind = Kind::Sprite;
    Texture texture;  // null: a solid rectangle of `modulation`
    Affine transform;
    double x = 0, y = 0, width = 0, height = 0;  // local rectangle
    Color modulation = Color::white();           // rgb multiplied into the texture, a = final alpha
    BlendMode blend = BlendMode::Alpha;
    // Labels only.
    std::string text;
    std::string fontName;
    double fontSize = 0.0;
    HorizontalAlignment hAlign = HorizontalAlignment::Center;
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

/// The whole of one scene's picture, in drawing order (first is at the back).
struct DrawLayer {
    Framing framing;  // what of the scene the viewport shows: the renderer maps the layer by it
    Color background;
    double opacity = 1.0;  // < 1 while a cross-fade blends this scene
    std::vector<DrawCommand> commands;
    friend bool operator==(const DrawLayer&, const DrawLayer&) = default;
};

/// What the view shows this frame: one layer, or two during a transition, then an optional
/// full-screen colour on top (fade through a colour).
struct DrawList {
    std::vector<DrawLayer> layers;
    Color overlay = Color::clear();
    /// Equal lists draw the same pixels: a window need not draw a frame equal to the last again.
    friend bool operator==(const DrawList&, const DrawList&) = default;
};

}  // namespace nestovo::scene
