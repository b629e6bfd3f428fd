#include "platform/scene/WindowFraming.h"

#include <algorithm>

namespace nestovo::scene {

bool framesPlayArea(Size sceneSize, Size viewport) {
    if (!(sceneSize.width > 0.0) || !(sceneSize.height > 0.0) || !(viewport.width > 0.0) || !(viewport.height > 0.0))
        return false;
    // Wider than the scene's shape (compared without dividing, so the scene's own shape is exact).
    return viewport.width * sceneSize.height > sceneSize.width * viewport.height;
}

SceneRect frameForWindow(Size sceneSize, const SceneRect& play, Size viewport) {
    const SceneRect whole = SceneRect::around(sceneSize);
    if (!framesPlayArea(sceneSize, viewport)) return whole;
    if (!(play.width() > 0.0) || !(play.height() > 0.0)) return whole;

    const double aspect = viewport.width / viewport.height;
    const double width = std::max(play.width(), sceneSize.width);
    // The height the window shows: the play area's, or more where the width needs it. At the
    // scene's own shape the width alone asks for the scene's height.
    const double height = std::max(play.height(), width / aspect);
    const double cx = std::clamp(0.0, play.x1 - width / 2, play.x0 + width / 2);
    double cy = play.centre().y;
    if (height <= sceneSize.height) cy = std::clamp(cy, whole.y0 + height / 2, whole.y1 - height / 2);
    cy = std::clamp(cy, play.y1 - height / 2, play.y0 + height / 2);
    return {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
}

}  // namespace nestovo::scene
