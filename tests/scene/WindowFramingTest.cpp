#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestScenes.h"
#include "platform/scene/View.h"
#include "platform/scene/WindowFraming.h"

namespace nestovo::scene {
namespace {

constexpr Size kPhone{750, 1334};
// A small tower near the foot of the scene, the eggs flying across its whole width.
constexpr SceneRect kLowTower{-375, -640, 375, -300};

TEST(WindowFraming, NarrowWindowsShowTheWholeSceneAndWideOnesFrameThePlayArea) {
    const struct {
        const char* name;
        SceneRect play;
        Size viewport;
        bool whole;
    } cases[] = {
        {"the phone's own shape", kLowTower, {750, 1334}, true},
        {"the phone at half size", kLowTower, {375, 667}, true},
        {"taller than the phone", kLowTower, {720, 1600}, true},
        {"16:9", kLowTower, {1920, 1080}, false},
        {"16:9 smaller", kLowTower, {1600, 900}, false},
        {"a phone held sideways", kLowTower, {844, 390}, false},
        {"just wider than the phone", kLowTower, {751, 1334}, false},
        {"a play area taller than the scene", {-375, -800, 375, 800}, {1920, 1080}, false},
        {"a play area wider than the scene", {-500, -200, 500, 100}, {2560, 1080}, false},
        {"no play area", {0, 0, 0, 0}, {1920, 1080}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneRect frame = frameForWindow(kPhone, c.play, c.viewport);
        if (c.whole) {
            EXPECT_EQ(frame, SceneRect::around(kPhone));
            continue;
        }
        constexpr double slack = 1e-9;
        // Everything playable is in the frame, and so is the scene's full width.
        EXPECT_TRUE(
            (SceneRect{frame.x0 - slack, frame.y0 - slack, frame.x1 + slack, frame.y1 + slack}.contains(c.play)));
        EXPECT_LE(frame.x0, -kPhone.width / 2 + slack);
        EXPECT_GE(frame.x1, kPhone.width / 2 - slack);
        // No taller than it must be: the play area's height, or what the width asks for.
        const double aspect = c.viewport.width / c.viewport.height;
        EXPECT_NEAR(frame.height(), std::max(c.play.height(), frame.width() / aspect), 1e-9);
        // Inside the scene's height whenever the frame fits in it.
        if (frame.height() <= kPhone.height) {
            EXPECT_GE(frame.y0, -kPhone.height / 2 - slack);
            EXPECT_LE(frame.y1, kPhone.height / 2 + slack);
        }
    }
}

TEST(WindowFraming, TheFrameGrowsSmoothlyToTheWholeSceneAsTheWindowNearsThePhonesShape) {
    double previous = 0.0;
    for (double width = 1334 * 2; width >= 750; width -= 1) {
        const SceneRect frame = frameForWindow(kPhone, kLowTower, {width, 1334});
        if (previous > 0.0) {
            EXPECT_LE(frame.height() - previous, 2.0) << width;
        }
        previous = frame.height();
    }
    EXPECT_EQ(previous, kPhone.height);
}

TEST(WindowFraming, AWholePlayAreaIsTheWholeSceneInAnyWindow) {
    for (const Size viewport : {Size{1920, 1080}, Size{844, 390}, Size{3840, 1080}})
        EXPECT_EQ(frameForWindow(kPhone, SceneRect::around(kPhone), viewport), SceneRect::around(kPhone));
}

// A scene whose play area a test moves, and which keeps every visible rectangle it is told.
class MovingPlayScene : public Scene {
public:
    MovingPlayScene() : Scene(kPhone) {}
    SceneRect play = kLowTower;
    std::vector<SceneRect> told;
    SceneRect playArea() const override { return play; }
    void didChangeVisibleArea(const SceneRect& visible) override { told.push_back(visible); }
};

TEST(WindowFraming, TheViewFollowsAMovingPlayAreaSmoothlyAndTellsTheScene) {
    View view;
    view.setShowsWholeScene(true);
    view.setViewportSize({1920, 1080});
    auto scene = std::make_shared<MovingPlayScene>();
    view.presentScene(scene);
    ASSERT_EQ(scene->told.size(), 1u);  // told once when presented
    EXPECT_EQ(scene->told.back(), view.visibleSceneRect());
    EXPECT_EQ(view.framing().area, frameForWindow(kPhone, kLowTower, {1920, 1080}));

    // The tower grows: the frame sets off toward the new play area at once, and gets there.
    scene->play = {-375, -640, 375, 300};
    const SceneRect target = frameForWindow(kPhone, scene->play, {1920, 1080});
    const SceneRect start = view.framing().area;
    testing::advanceFrames(view, 1);
    const SceneRect firstStep = view.framing().area;
    EXPECT_GT(firstStep.y1, start.y1);
    EXPECT_LT(firstStep.y1, target.y1);
    EXPECT_EQ(scene->told.back(), view.visibleSceneRect());
    testing::advanceFrames(view, 150);
    EXPECT_EQ(view.framing().area, target);
    const std::size_t toldWhenSettled = scene->told.size();
    testing::advanceFrames(view, 30);
    EXPECT_EQ(scene->told.size(), toldWhenSettled);  // nothing moves, nothing is told

    // A new window size is followed at once, not eased.
    view.setViewportSize({844, 390});
    EXPECT_EQ(view.framing().area, frameForWindow(kPhone, scene->play, {844, 390}));
    EXPECT_EQ(scene->told.back(), view.visibleSceneRect());
}

TEST(WindowFraming, AtThePhonesShapeAMovingPlayAreaChangesNothing) {
    View view;
    view.setShowsWholeScene(true);
    view.setViewportSize(kPhone);
    auto scene = std::make_shared<MovingPlayScene>();
    view.presentScene(scene);
    scene->play = {-375, -640, 375, 300};
    testing::advanceFrames(view, 60);
    EXPECT_EQ(scene->told.size(), 1u);
    const SceneRect visible = view.visibleSceneRect();
    EXPECT_EQ(visible, (SceneRect{-375, -667, 375, 667}));
}

}  // namespace
}  // namespace nestovo::scene
