#include "app/FingerFit.h"

#include <algorithm>
#include <cmath>

namespace nestovo::app {

double FingerFit::pixelsPerPoint(const scene::View& view) {
    return std::abs(view.viewportFromScene({1, 0}).x - view.viewportFromScene({0, 0}).x);
}

double FingerFit::scale(const scene::View& view, double unit, double points, double most) const {
    const double perPoint = pixelsPerPoint(view);
    if (pixels <= 0 || perPoint <= 0 || points <= 0) return unit;
    return std::max(unit, std::min(pixels / (points * perPoint), most));
}

double FingerFit::points(const scene::View& view, double nodeScale) const {
    const double perPoint = pixelsPerPoint(view);
    if (pixels <= 0 || perPoint <= 0 || nodeScale <= 0) return 0;
    return pixels / (perPoint * nodeScale);
}

scene::View::VisibleRect FingerFit::safeRect(const scene::View& view) const {
    scene::View::VisibleRect rect = view.visibleSceneRect();
    const double perPoint = pixelsPerPoint(view);
    if (!insets || perPoint <= 0) return rect;
    const Insets edges = insets();
    // y up in the scene: the top inset comes off y1.
    rect.x0 += edges.left / perPoint;
    rect.x1 -= edges.right / perPoint;
    rect.y0 += edges.bottom / perPoint;
    rect.y1 -= edges.top / perPoint;
    return rect;
}

}  // namespace nestovo::app
