/*
 * Bounds touch coordinates, and maps scene locations into a node's space through its inverted
 * transform.
 */
#include "platform/scene/Touch.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"

namespace nestovo::scene {

namespace {

bool withinLimit(double coordinate) { return std::fabs(coordinate) <= kTouchCoordinateLimit; }  // false for NaN

double clamped(double coordinate) {
    // std::clamp would hand NaN back, its comparisons being false; infinities do end at the limit.
    if (std::isnan(coordinate)) return 0.0;
    return std::clamp(coordinate, -kTouchCoordinateLimit, kTouchCoordinateLimit);
}

}  // namespace

bool isTouchLocation(Point location) { return withinLimit(location.x) && withinLimit(location.y); }

Point clampedTouchLocation(Point location) { return {clamped(location.x), clamped(location.y)}; }

Point Touch::locationInNode(const Node& node) const { return node.transformToScene().inverted().apply(location); }

// Uses the node's transform as it is now, so the difference from locationInNode leaves out the
// node's own movement.
Point Touch::previousLocationInNode(const Node& node) const {
    return node.transformToScene().inverted().apply(previousLocation);
}

}  // namespace nestovo::scene
