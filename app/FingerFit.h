#pragma once

#include <functional>
#include <limits>

#include "platform/scene/View.h"

namespace nestovo::app {

/// What a touch screen asks of the controls drawn over the game (corner controls, the access
/// point, the cards' buttons): each at least `pixels` (the view's drawable pixels) across, however
/// small the view draws the scene, and the corner ones clear of the screen's safe-area insets (a
/// phone's notch and rounded corners). Left unset on a screen with a mouse: the controls keep
/// their designed sizes, and the corners the visible part's own edges.
struct FingerFit {
    /// A finger's smallest button, in CSS pixels (what touch-screen guidance asks for).
    static constexpr double kCssPixels = 48;

    /// Pixels of the screen's edges kept clear, in the view's drawable pixels.
    struct Insets {
        double top = 0, right = 0, bottom = 0, left = 0;
    };

    /// The smallest side of a button, in drawable pixels (0: no finger to fit).
    double pixels = 0;
    /// Asked at every layout: the insets change as the phone turns.
    std::function<Insets()> insets;

    /// Drawable pixels per scene point in `view` (0 before it has a size).
    static double pixelsPerPoint(const scene::View& view);
    /// The scale that draws `points` at least `pixels` across, never below `unit` (the designed
    /// scale) nor above `most` (what still fits), but `unit` wins over `most`.
    double scale(const scene::View& view, double unit, double points,
                 double most = std::numeric_limits<double>::infinity()) const;
    /// The scene points that draw `pixels` at a node scale of `nodeScale` (0 with no finger).
    double points(const scene::View& view, double nodeScale) const;
    /// The visible part of the view's scene less the insets.
    scene::View::VisibleRect safeRect(const scene::View& view) const;
};

}  // namespace nestovo::app
