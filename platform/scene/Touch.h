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

}  // namespace nestovo::scene
