#pragma once

#include "platform/core/Color.h"

namespace nestovo::scene {

/// How a view replaces its scene. The incoming scene is set up (didMoveToView) when the
/// transition begins; both scenes are paused and touches are ignored until it ends.
struct Transition {
    enum class Kind { CrossFade, FadeWithColor };
    Kind kind = Kind::CrossFade;
    double duration = 0.0;
    Color color = Color::black();

    static Transition crossFade(double seconds) { return {Kind::CrossFade, seconds, Color::black()}; }
    /// Fades the old scene out to `color` during the first half, the new one in during the second.
    static Transition fadeWithColor(Color color, double seconds) { return {Kind::FadeWithColor, seconds, color}; }
};

}  // namespace nestovo::scene
