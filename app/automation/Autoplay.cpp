#include "app/automation/Autoplay.h"

#include <algorithm>
#include <vector>

#include "platform/scene/SpriteNode.h"

#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "levels/SceneSchema.h"
#include "scenes/level/LevelScene.h"
#include "scenes/level/LevelSnapshot.h"
#include "scenes/title/GameScene.h"

namespace nestovo::app {

namespace schema = levels::schema;

void Autoplay::setEnabled(bool on) {
    enabled_ = on;
    eggPositions_.clear();
}

void Autoplay::afterFrame(Shell& shell) {
    if (!enabled_) return;
    scene::View& view = shell.view();
    // Nothing to touch while scenes change hands or a sheet or the dashboard covers the game.
    if (view.inTransition() || shell.overlay().isModal()) return;
    // The view holds the scene, and after a touch (which may present another) it is not read again.
    scene::Scene* const scene = view.scene();
    if (!scene) return;
    switch (kindOf(view)) {
        case SceneKind::Title: playTitle(shell, *scene); break;
        case SceneKind::Level: playLevel(shell, *scene); break;
        case SceneKind::Other: break;
    }
}

Autoplay::SceneKind Autoplay::kindOf(const scene::View& view) {
    // Same scene as last frame: not expired (so its address is not a new scene's) and at the same
    // address. Compared without taking a reference: counting one every frame was a cost of its own.
    if (!classified_.expired() && classifiedAddress_ == view.scene()) return classifiedKind_;
    const std::shared_ptr<scene::Scene> scene = view.sceneRef();
    classified_ = scene;
    classifiedAddress_ = scene.get();
    eggPositions_.clear();  // the eggs seen belong to the scene before
    if (dynamic_cast<title::GameScene*>(scene.get()))
        classifiedKind_ = SceneKind::Title;
    else if (dynamic_cast<level::LevelScene*>(scene.get()))
        classifiedKind_ = SceneKind::Level;
    else
        classifiedKind_ = SceneKind::Other;
    return classifiedKind_;
}

void Autoplay::tapAt(Shell& shell, Point scenePoint) {
    shell.touch(scene::TouchPhase::Began, kTouchId, scenePoint);
    shell.touch(scene::TouchPhase::Ended, kTouchId, scenePoint);
}

void Autoplay::playTitle(Shell& shell, scene::Scene& scene) {
    auto& title = static_cast<title::GameScene&>(scene);
    if (startedTitle_.lock().get() == &scene) return;
    const auto& start = title.startButton();
    if (!start || !start->scene() || title.egg()->alpha() != 1.0) return;
    const Point at = scenePosition(*start);
    const auto hit = scene.nodeAtPoint(at);
    if (!hit || (hit->name() != schema::kStartButton && hit->name() != schema::kEgg) || shell.overlay().wouldTake(at))
        return;
    startedTitle_ = std::static_pointer_cast<scene::Scene>(scene.shared_from_this());
    tapAt(shell, at);
}

// Where a touch starts play: the start label, else the curtain's middle, else any part of the
// curtain that the hit test gives to the curtain (deeper nodes, like the perches, may lie under it).
std::optional<Point> Autoplay::startPoint(Shell& shell, scene::Scene& scene, const level::LevelSnapshot& level) {
    std::vector<Point> candidates;
    candidates.push_back(level.startLabel.at);
    candidates.push_back(level.curtain.at);
    if (const scene::NodePtr curtain = scene.childNodeWithName(std::string(schema::kCurtain))) {
        if (const auto* sprite = dynamic_cast<const scene::SpriteNode*>(curtain.get())) {
            const Size size = sprite->size();
            const Point anchor = sprite->anchorPoint();
            const Affine toScene = curtain->transformToScene();
            for (int row = 1; row < 10; ++row)
                for (int column = 1; column < 6; ++column)
                    candidates.push_back(
                        toScene.apply({size.width * (column / 6.0 - anchor.x), size.height * (row / 10.0 - anchor.y)}));
        }
    }
    for (const Point& at : candidates) {
        const auto hit = scene.nodeAtPoint(at);
        if (hit && (hit->name() == schema::kStartLabel || hit->name() == schema::kCurtain) &&
            !shell.overlay().wouldTake(at))
            return at;
    }
    return std::nullopt;
}

void Autoplay::playLevel(Shell& shell, scene::Scene& scene) {
    // One snapshot refilled every frame: taking a new one each frame was a tenth of a headless hour.
    static_cast<const level::LevelScene&>(scene).snapshot(aims_, level::LevelSnapshot::Detail::Aims);  // kindOf said so
    const level::LevelSnapshot& level = aims_;
    if (!level.ready) return;

    if (!level.loopStarted) {
        if (level.startLabel.alpha != 1.0) return;
        if (const auto at = startPoint(shell, scene, level)) tapAt(shell, *at);
        return;
    }

    // An egg hovers once it is fully faded in and has stopped where its fling left it.
    seen_.clear();
    for (std::size_t position = 0; position < level.eggs.size(); ++position) {
        const level::LevelSnapshot::Mark& egg = level.eggs[position];
        if (!egg.moving || egg.alpha != 1.0 || !egg.visible) continue;
        const Point at = egg.position;
        const auto same = [position](const auto& entry) { return entry.first == position; };
        if (auto it = std::find_if(seen_.begin(), seen_.end(), same); it != seen_.end())
            it->second = at;
        else
            seen_.emplace_back(position, at);
        const auto before = std::find_if(eggPositions_.begin(), eggPositions_.end(), same);
        if (before == eggPositions_.end() || before->second != at) continue;
        // Only where the hit test finds this very egg: never a decoy or another egg over it.
        const Point scenePoint = egg.at;
        const scene::NodePtr hit = scene.nodeAtPoint(scenePoint);
        const bool thisEgg = hit && hit->name() == schema::kEgg && hit->parent() &&
                             hit->parent()->name() == schema::birdName(static_cast<int>(position));
        if (!thisEgg || shell.overlay().wouldTake(scenePoint)) continue;
        tapAt(shell, scenePoint);
        seen_.clear();  // the catch resets every launched sprite
        break;
    }
    std::swap(eggPositions_, seen_);
}

}  // namespace nestovo::app
