// What a wide window frames of the level (the tower and its eggs), and the heads-up display kept
// at the top of whatever the window shows.
#include <algorithm>
#include <string>

#include "levels/SceneSchema.h"
#include "scenes/level/LevelScene.h"

namespace nestovo::level {

namespace schema = levels::schema;

namespace {

// A sprite's lowest and highest points in its parent's space (sprites of the tower are not turned).
double bottomOf(const scene::SpriteNode& sprite) {
    return sprite.position().y - sprite.anchorPoint().y * sprite.size().height * sprite.yScale();
}

double topOf(const scene::SpriteNode& sprite) {
    return sprite.position().y + (1.0 - sprite.anchorPoint().y) * sprite.size().height * sprite.yScale();
}

}  // namespace

void LevelScene::pinHud() {
    // The zoom the level starts at: what the play area is measured at (see playArea).
    environmentStartScale_ = environment_->yScale();
    hud_ = HudLayout(size());
    hud_.pin(childNodeWithName(std::string(schema::kStrikes)));
    hud_.pin(preview_);
    // The progress line sits at the scene's foot: in a wide window it keeps to the foot of what
    // is shown, or the framing would leave it below the picture.
    hud_.pin(words_.progressLine().plate(), HudAnchor::BottomCentre);
}

void LevelScene::didChangeVisibleArea(const scene::SceneRect& visible) { hud_.layOut(visible); }

scene::SceneRect LevelScene::playArea() const {
    const scene::SceneRect whole = scene::SceneRect::around(size());
    // The start card and the journal page are laid out on the whole scene: while either is up,
    // the window shows the whole scene. Once play starts the framing closes in on the tower as
    // the curtain lifts.
    const bool startCard = !run_.loopStarted() && curtain_->alpha() > 0.0;
    if (!ready_ || showsMessage_ || startCard || gameEndedOverlay_->alpha() > 0.0) return whole;
    if (perchSprites_.empty() || birdSprites_.size() != perchSprites_.size()) return whole;

    // The tower at its present perch count, from the foot of its lowest perch to the top of its
    // highest bird's picture, which also holds the eggs that bird flings (they hover a little
    // above its middle). The stack node is where it is this frame, so the framing follows it as
    // it slides to a new height. The tower is measured at the zoom the level starts at: the
    // player's own zoom makes the tower larger or smaller within the frame, not the frame.
    const int count = std::clamp(game_.stack.perchCount, 1, static_cast<int>(perchSprites_.size()));
    const double stackY = stack_->position().y;
    const double environmentY = environment_->position().y;
    const double bottom = environmentY + environmentStartScale_ * (stackY + bottomOf(*perchSprites_.front()));
    double top =
        environmentY + environmentStartScale_ * (stackY + topOf(*birdSprites_[static_cast<std::size_t>(count - 1)]));
    // Above it, room for the heads-up display.
    top += (top - bottom) * HudLayout::kTopShare / (1.0 - HudLayout::kTopShare);
    // Across, the scene's whole width: the eggs are flung up to its edges.
    return {whole.x0, bottom, whole.x1, top};
}

}  // namespace nestovo::level
