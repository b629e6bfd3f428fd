#pragma once

#include "platform/core/Geometry.h"

namespace nestovo::scene {

class Node;

/// One finger (or the mouse) in one touch event, located in the scene's coordinates.
struct Touch {
    int id = 0;
    Point location;          // in the scene
    Point previousLocation;  // in the scene; equals `location` at began

    /// The location in `node`'s space.
    Point locationInNode(const Node& node) const;
    Point previousLocationInNode(const Node& node) const;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// The farthest a touch may lie from the scene's centre on either axis, in points: fifty times
/// the largest scene, yet small enough that every conversion of a touch (or of the distance
/// between two) to an integer, and every node-space transform of it, stays in range.
inline constexpr double kTouchCoordinateLimit = 100000.0;

/// Whether `location` can be a touch: finite and within the limit on both axes.
bool isTouchLocation(Point location);
/// `location` brought within the limit on each axis; a coordinate that is not a number becomes 0.
Point clampedTouchLocation(Point location);

}  // namespace nestovo::scene
