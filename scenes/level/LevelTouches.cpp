// Touch input: starting play, catching eggs, touching decoys, turning and zooming the stack,
// and the journal page.
#include <algorithm>
#include <cmath>

#include "levels/SceneSchema.h"
#include "platform/core/Console.h"
#include "platform/scene/SpriteNode.h"
#include "scenes/level/LevelScene.h"
#include "scenes/shared/Cues.h"
#include "scenes/shared/Effects.h"

namespace nestovo::level {

namespace schema = levels::schema;

namespace {

constexpr double kZoomThreshold = 5.0;
constexpr double kZoomStep = 0.02;
constexpr double kZoomMin = 0.5;
constexpr double kZoomMax = 1.5;

}  // namespace

void LevelScene::touchesBegan(const std::vector<scene::Touch>& touches) {
    if (showsMessage_) {
        returnToTitle();
        return;
    }
    if (!ready_ || handedOver_) return;
    for (const auto& touch : touches) touchBegan(touch);
}

void LevelScene::touchesMoved(const std::vector<scene::Touch>& touches) {
    if (!ready_ || handedOver_) return;
    for (const auto& touch : touches) touchMoved(touch);
}

void LevelScene::touchesEnded(const std::vector<scene::Touch>& touches) {
    if (!ready_ || handedOver_) return;
    for (const auto& touch : touches) touchEnded(touch);
}

void LevelScene::touchesCancelled(const std::vector<scene::Touch>&) {}

void LevelScene::touchBegan(const scene::Touch& touch) {
    const Point location = touch.locationInNode(*this);
    const scene::NodePtr node = nodeUnderTouch(location);
    if (!node || node->name().empty()) return;
    const std::string name = node->name();  // the node may leave the tree below
    Console::line(name);

    // Play starts with a touch anywhere on the curtain once its words have begun to fade in
    // (the set-up is done): a touch that seems to be ignored reads as a broken game.
    if (name == schema::kCurtain || name == schema::kStartLabel || LevelWords::isStartLine(name) ||
        name == kRelaxedNoteName)
        startDayLoop();
    if (name == schema::kDecoy) {
        showEffect(shared::kPoofEffect, location);
        onDecoyTouched();
        addStrikes(1);
        resetFallingSprites();
        playCue(shared::frogCue());
    }
    if (name == schema::kEgg) catchEgg(location);
}

void LevelScene::touchMoved(const scene::Touch& touch) {
    const Point location = touch.locationInNode(*this);
    const Point previous = touch.previousLocationInNode(*this);
    const double dx = location.x - previous.x;
    const double dy = location.y - previous.y;

    if (std::abs(dx) < std::abs(dy)) {
        // A vertical drag zooms the landscape one step per event.
        if (std::abs(dy) <= kZoomThreshold) return;
        double scale = environment_->yScale();
        scale += std::trunc(dy) > 0 ? kZoomStep : -kZoomStep;
        scale = std::clamp(scale, kZoomMin, kZoomMax);
        environment_->setScale(scale);
        return;
    }

    // A sideways drag turns the stack.
    run_.turn(static_cast<int>(std::trunc(dx)));
    layOutPerches();
}

void LevelScene::touchEnded(const scene::Touch& touch) {
    const scene::NodePtr node = nodeUnderTouch(touch.locationInNode(*this));
    if (!node || node->name().empty()) return;
    const std::string name = node->name();
    Console::line(name);
    if (LevelWords::isPlayOn(name)) clearJournal();
    if (name == schema::kGameOver) clearJournal();
    // A touch on the large picture puts it away, back to the page.
    for (const scene::Node* n = node.get(); n; n = n->parent())
        if (n->name() == kJournalBirdName) return hideJournalBird();
    revealJournalEntry(name);
}

scene::NodePtr LevelScene::nodeUnderTouch(Point scenePoint) {
    scene::NodePtr node = nodeAtPoint(scenePoint);
    // Anything drawn on the game-end overlay (the overlay itself, the paper of the page, the
    // journal node) is the page; the slots are found below.
    bool onOverlay = false;
    for (const scene::Node* n = node.get(); n && !onOverlay; n = n->parent()) onOverlay = n == gameEndedOverlay_.get();
    if (!onOverlay) return node;
    // The page's button and the large picture of a revealed bird have their touches.
    for (const scene::Node* n = node.get(); n && n != gameEndedOverlay_.get(); n = n->parent())
        if (LevelWords::isPlayOn(n->name()) || n->name() == kJournalBirdName) return node;

    // On the journal page. Empty slots are fully transparent, so the hit test passes through them
    // to the page, and a touch on the page clears the journal: a touch meant for the grid of eggs
    // would wipe them all. So the grid takes every touch inside it: a slot under the touch has
    // it, empty or not, and a point between slots belongs to the journal itself (which does
    // nothing). Only a touch on the page outside the grid reaches the page.
    const Point onPage = journal_->convertPointFromNode(scenePoint, *this);
    bool anySlot = false;
    Point low{0, 0}, high{0, 0};
    for (const auto& name : journalSlotNames()) {
        const scene::NodePtr slot = journal_->childNodeWithName(name);
        if (!slot || slot->kind() != scene::NodeKind::Sprite) continue;
        if (slot->frameContains(slot->convertPointFromNode(scenePoint, *this))) return slot;
        const auto& sprite = static_cast<const scene::SpriteNode&>(*slot);
        const Size size = sprite.size();
        const Point anchor = sprite.anchorPoint();
        for (const Point corner : {Point{-anchor.x * size.width, -anchor.y * size.height},
                                   Point{(1 - anchor.x) * size.width, (1 - anchor.y) * size.height},
                                   Point{-anchor.x * size.width, (1 - anchor.y) * size.height},
                                   Point{(1 - anchor.x) * size.width, -anchor.y * size.height}}) {
            const Point at = slot->convertPointToNode(corner, *journal_);
            if (!anySlot) {
                low = high = at;
                anySlot = true;
            }
            low = {std::min(low.x, at.x), std::min(low.y, at.y)};
            high = {std::max(high.x, at.x), std::max(high.y, at.y)};
        }
    }
    const bool inGrid = anySlot && onPage.x >= low.x && onPage.x <= high.x && onPage.y >= low.y && onPage.y <= high.y;
    return inGrid ? journal_ : gameEndedOverlay_;
}

}  // namespace nestovo::level
