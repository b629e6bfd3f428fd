#include "app/automation/Monkey.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "levels/SceneSchema.h"
#include "scenes/level/LevelScene.h"
#include "scenes/level/LevelSnapshot.h"
#include "scenes/title/GameScene.h"

namespace nestovo::app {

namespace {

// Mixed into the game's seed so the monkey's draws are not the game's own sequence.
constexpr std::uint64_t kMonkeySalt = 0x6d6f6e6b6579ULL;

}  // namespace

Monkey::Monkey(std::uint64_t seed, double minutes)
    : random_(seed ^ kMonkeySalt),
      framesToPlay_(minutes > 0.0 ? static_cast<std::uint64_t>(
                                        std::llround(std::min(minutes, kLongestMinutes) * 60.0 / kFrameSeconds))
                                  : 0) {}

void Monkey::run(Shell& shell) {
    while (!finished()) {
        shell.advance(kFrameSeconds);
        afterFrame(shell);
    }
}

void Monkey::afterFrame(Shell& shell) {
    if (finished()) return;
    ++framesPlayed_;
    if (dragStepsLeft_ > 0) {
        dragAt_ = dragAt_ + dragStep_;
        send(shell, --dragStepsLeft_ > 0 ? scene::TouchPhase::Moved : scene::TouchPhase::Ended, dragAt_);
        return;
    }
    if (restFrames_ > 0) {
        --restFrames_;
        return;
    }
    restFrames_ = 2 + random_.below(50);
    act(shell);
}

void Monkey::send(Shell& shell, scene::TouchPhase phase, Point at) {
    shell.touch(phase, kTouchId, at);
    ++events_;
}

void Monkey::tap(Shell& shell, Point at) {
    send(shell, scene::TouchPhase::Began, at);
    send(shell, scene::TouchPhase::Ended, at);
}

Point Monkey::anywhere(const scene::Node& scene) {
    Size size{levels::schema::kSceneWidth, levels::schema::kSceneHeight};
    if (const auto* asScene = dynamic_cast<const scene::Scene*>(&scene)) size = asScene->size();
    if (random_.below(20) == 0) return {edgeCoordinate(size.width), edgeCoordinate(size.height)};
    return {(random_.unit() - 0.5) * size.width, (random_.unit() - 0.5) * size.height};
}

// One coordinate at an edge of the touch arithmetic: the scene's border, the farthest a touch may
// lie, or far past it and not even a number (which the shell must bring back into range).
double Monkey::edgeCoordinate(double extent) {
    const double sign = random_.bit() ? 1.0 : -1.0;
    switch (random_.below(6)) {
        case 0: return sign * extent / 2.0;
        case 1: return sign * scene::kTouchCoordinateLimit;
        case 2: return sign * 1.0e308;
        case 3: return sign * std::numeric_limits<double>::infinity();
        case 4: return std::numeric_limits<double>::quiet_NaN();
        default: return (random_.unit() - 0.5) * extent;
    }
}

void Monkey::collectVisible(const scene::Node& node, bool namedOnly) {
    for (const auto& child : node.children()) {
        if (!child || child->isHidden() || child->alpha() <= 0.0) continue;
        if (!namedOnly || !child->name().empty()) candidates_.push_back(child.get());
        collectVisible(*child, namedOnly);
    }
}

// Taps the centre of a random visible node under `root`; false when there is none.
bool Monkey::tapRandomVisible(Shell& shell, const scene::Node& root, bool namedOnly) {
    candidates_.clear();
    if (isVisible(root)) collectVisible(root, namedOnly);
    if (candidates_.empty()) return false;
    const scene::Node* target =
        candidates_[static_cast<std::size_t>(random_.below(static_cast<int>(candidates_.size())))];
    candidates_.clear();
    tap(shell, scenePosition(*target));
    return true;
}

void Monkey::act(Shell& shell) {
    scene::View& view = shell.view();
    const auto current = view.sceneRef();
    if (!current) return;
    scene::Scene& scene = *current;
    auto* title = dynamic_cast<title::GameScene*>(&scene);
    const std::optional<level::LevelSnapshot> level = level::levelSnapshotOf(scene);

    // On the title, the way on is the start button: press it more often than not.
    if (title && title->startButton() && random_.below(3) > 0) return tap(shell, scenePosition(*title->startButton()));

    switch (random_.below(9)) {
        case 0: return tap(shell, anywhere(scene));
        case 1:
            if (shell.overlay().isModal() && tapRandomVisible(shell, shell.overlay().root(), true)) return;
            if (!tapRandomVisible(shell, scene, true)) tap(shell, anywhere(scene));
            return;
        case 2:
        case 3: {
            // A short drag, left or right (and a little up or down), over a few frames.
            dragAt_ = anywhere(scene);
            const double sign = random_.bit() ? 1.0 : -1.0;
            dragStep_ = {sign * (4.0 + random_.below(40)), (random_.unit() - 0.5) * 10.0};
            dragStepsLeft_ = 2 + random_.below(12);
            return send(shell, scene::TouchPhase::Began, dragAt_);
        }
        case 4:
        case 5:
            if (level) {
                const bool egg = random_.bit();
                const auto& sprites = egg ? level->eggs : level->decoys;
                if (!sprites.empty()) {
                    const auto at = static_cast<std::size_t>(random_.below(static_cast<int>(sprites.size())));
                    if (sprites[at].visible) return tap(shell, sprites[at].at);
                }
            }
            return tap(shell, anywhere(scene));
        case 6:
            if (level && level->curtain.inScene && random_.bit()) return tap(shell, level->curtain.at);
            if (level && level->startLabel.inScene) return tap(shell, level->startLabel.at);
            return tap(shell, anywhere(scene));
        case 7:
            if (level) {
                // The page's nodes, found as the player sees them: by their place in the scene.
                const scene::NodePtr overlay = scene.childNodeWithName(std::string(levels::schema::kGameOver));
                const scene::NodePtr journal =
                    overlay ? overlay->childNodeWithName(std::string(levels::schema::kJournal)) : nullptr;
                if (journal && level->journalPage.inScene && tapRandomVisible(shell, *journal, false)) return;
                if (overlay && level->gameOver.inScene && tapRandomVisible(shell, *overlay, false)) return;
            }
            return tap(shell, anywhere(scene));
        default: {
            // Two fingers at once.
            const Point first = anywhere(scene), second = anywhere(scene);
            shell.touches(scene::TouchPhase::Began, {{kTouchId, first}, {kSecondTouchId, second}});
            shell.touches(scene::TouchPhase::Ended, {{kTouchId, first}, {kSecondTouchId, second}});
            events_ += 2;
            return;
        }
    }
}

}  // namespace nestovo::app
