#pragma once

#include <memory>
#include <optional>

#include "app/CardLayer.h"
#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/View.h"

namespace nestovo::app {

/// Play without a pointer: Tab chooses, in turn from left to right, one of the eggs and decoys
/// in the air, and a ring shows which; the shell then touches the chosen one for Space or Enter,
/// as a player's finger would. The choice ends when its sprite comes down.
///
/// Node name: "FocusRing" (shown while something is chosen).
class KeyboardPlay {
public:
    KeyboardPlay();
    ~KeyboardPlay();
    KeyboardPlay(const KeyboardPlay&) = delete;
    KeyboardPlay& operator=(const KeyboardPlay&) = delete;

    /// Chooses the next egg or decoy in the air after the chosen one (the leftmost when none
    /// is chosen, or after the rightmost); with `step` -1 the one before (the rightmost when none
    /// is chosen, or before the leftmost). Nothing when none is in the air.
    void chooseNext(const scene::Scene* scene, int step = 1);
    /// Where the chosen sprite is, in scene points, while it is still in the air.
    std::optional<Point> chosenPoint() const;
    void forget() { chosen_.reset(); }

    /// Keeps the ring around the chosen sprite.
    void layOut(const scene::View& view);
    void appendTo(scene::DrawList& out) const;

    scene::Scene& root() { return layer_.root(); }
    const scene::Scene& root() const { return layer_.root(); }

private:
    scene::NodePtr chosenNode() const;

    CardLayer layer_;
    scene::NodePtr ring_;
    std::weak_ptr<scene::Node> chosen_;
};

}  // namespace nestovo::app
