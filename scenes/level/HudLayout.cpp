#include "scenes/level/HudLayout.h"

#include <algorithm>

namespace nestovo::level {

Point HudLayout::anchorOn(const scene::SceneRect& rect, HudAnchor anchor) const {
    switch (anchor) {
        case HudAnchor::TopLeft: return {rect.x0, rect.y1};
        case HudAnchor::TopRight: return {rect.x1, rect.y1};
        case HudAnchor::BottomCentre: return {rect.centre().x, rect.y0};
        case HudAnchor::TopCentre: break;
    }
    return {rect.centre().x, rect.y1};
}

void HudLayout::pin(const scene::NodePtr& node, HudAnchor anchor) {
    if (!node) return;
    const Point at = anchorOn(scene::SceneRect::around(sceneSize_), anchor);
    pinned_.push_back({node, anchor, node->position() - at, node->xScale(), node->yScale()});
}

void HudLayout::layOut(const scene::SceneRect& visible) const {
    if (!(sceneSize_.width > 0.0) || !(sceneSize_.height > 0.0)) return;
    // A phone's picture of the visible height: the same share of the window as at the scene's
    // own shape, never wider than the window allows.
    const double unit = std::min(visible.width() / sceneSize_.width, visible.height() / sceneSize_.height);
    if (!(unit > 0.0)) return;
    for (const Pinned& p : pinned_) {
        const Point at = anchorOn(visible, p.anchor);
        p.node->setPosition({at.x + p.offset.x * unit, at.y + p.offset.y * unit});
        p.node->setXScale(p.xScale * unit);
        p.node->setYScale(p.yScale * unit);
    }
}

}  // namespace nestovo::level
