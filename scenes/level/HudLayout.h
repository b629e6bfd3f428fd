#pragma once

#include <vector>

#include "platform/core/Geometry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace nestovo::level {

/// Where a heads-up node keeps its place: the top edge's middle or one of its corners, or the
/// bottom edge's middle.
enum class HudAnchor { TopCentre, TopLeft, TopRight, BottomCentre };

/// The level's heads-up display: nodes that belong to the window rather than to the landscape
/// (the strike markers, the newcomer's preview, the progress display). At the scene's own shape
/// each stays where the scene file put it. In a wider window the view frames the tower rather
/// than the whole scene, and a node left in place could end up outside the picture or over the
/// tower; so every pinned node keeps the place it has in the scene file relative to its anchor
/// on the visible rectangle's top edge, scaled with the picture as a phone of that height would
/// show it. The tower's play area leaves the top kTopShare of the visible height to them.
class HudLayout {
public:
    /// The share of the visible height, from its top, kept free of the tower for the display.
    static constexpr double kTopShare = 0.12;

    /// A display for a scene of `sceneSize` points, with nothing pinned yet.
    explicit HudLayout(Size sceneSize = {}) : sceneSize_(sceneSize) {}

    /// Keeps `node` at its present place and scale (the scene file's) relative to `anchor`.
    void pin(const scene::NodePtr& node, HudAnchor anchor = HudAnchor::TopCentre);
    /// Places every pinned node for the visible rectangle `visible`.
    void layOut(const scene::SceneRect& visible) const;

private:
    struct Pinned {
        scene::NodePtr node;
        HudAnchor anchor;
        Point offset;  // from the anchor on the whole scene's edge
        double xScale, yScale;
    };
    Point anchorOn(const scene::SceneRect& rect, HudAnchor anchor) const;

    Size sceneSize_;
    std::vector<Pinned> pinned_;
};

}  // namespace nestovo::level
