#include <algorithm>
#include <string>

#include "AutomationTestSupport.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ViewportMapping.h"

namespace nestovo::app {
namespace {

using testing::AutomationTest;

class WindowFitTest : public AutomationTest {
protected:
    Options buildBundleOptions(const std::string& device) const {
        Options options = fixtureOptions(device);
        options.bundleDir = testing::kBuildBundle.string();
        return options;
    }
};

// The window shapes a desktop player meets, from a phone's own shape to a tiny and a huge screen.
const struct Shape {
    const char* name;
    Size pixels;
} kShapes[] = {
    {"phone", {750, 1334}}, {"tall portrait", {720, 1600}}, {"square", {1000, 1000}},
    {"4:3", {1024, 768}},   {"5:4", {1280, 1024}},          {"16:9", {1920, 1080}},
    {"21:9", {2560, 1080}}, {"tiny", {320, 240}},           {"4K", {3840, 2160}},
};

// A pixel in the middle of the widest margin the window shows around the playfield, or the middle
// of the left edge when it shows none.
Point marginPixel(const scene::View::VisibleRect& visible, Size scene, Size viewport) {
    const double perPoint = viewport.height / visible.height();
    const double sideMargin = std::max(0.0, (visible.width() - scene.width) / 2 * perPoint);
    const double footMargin = std::max(0.0, (visible.height() - scene.height) / 2 * perPoint);
    if (sideMargin >= footMargin) return {sideMargin / 2, viewport.height / 2};
    return {viewport.width / 2, viewport.height - footMargin / 2};
}

void expectWholePlayfieldVisible(const scene::View& view, const Shape& shape) {
    const Size scene = view.scene()->size();
    const auto visible = view.visibleSceneRect();
    constexpr double slack = 1e-6;
    EXPECT_LE(visible.x0, -scene.width / 2 + slack);
    EXPECT_GE(visible.x1, scene.width / 2 - slack);
    EXPECT_LE(visible.y0, -scene.height / 2 + slack);
    EXPECT_GE(visible.y1, scene.height / 2 - slack);
    // Fitted, not shrunk: one axis of the playfield spans the whole window.
    const double widthShare = scene.width / (visible.x1 - visible.x0);
    const double heightShare = scene.height / (visible.y1 - visible.y0);
    EXPECT_NEAR(std::max(widthShare, heightShare), 1.0, 1e-9) << shape.name;
}

TEST_F(WindowFitTest, EveryWindowShapeShowsTheWholePlayfieldAndMarginTouchesReachTheScene) {
    for (const char* device : {"phone", "pad"}) {
        SCOPED_TRACE(device);
        Shell shell(buildBundleOptions(device), writer());
        ASSERT_TRUE(shell.start());
        scene::View& view = shell.view();

        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string("title, ") + shape.name);
            view.setViewportSize(shape.pixels);
            expectWholePlayfieldVisible(view, shape);
        }
        // At the phone's own shape the picture is the one the scenes ask for (aspect fill).
        if (std::string(device) == "phone") {
            view.setViewportSize({750, 1334});
            const auto visible = view.visibleSceneRect();
            EXPECT_DOUBLE_EQ(visible.x0, -375);
            EXPECT_DOUBLE_EQ(visible.y1, 667);
        }

        const auto start = findVisibleNode(*view.scene(), "Start");
        ASSERT_NE(start, nullptr);
        shell.touch(scene::TouchPhase::Began, 1, scenePosition(*start));
        shell.touch(scene::TouchPhase::Ended, 1, scenePosition(*start));
        for (int frame = 0; frame < 60 * 7; ++frame) shell.advance(1.0 / 60);  // hand-over and the start label
        ASSERT_EQ(view.scene()->className(), "LevelOne");

        // The start card is laid out on the whole scene: while it is up, the level too is shown
        // whole in every window.
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string("start card, ") + shape.name);
            view.setViewportSize(shape.pixels);
            expectWholePlayfieldVisible(view, shape);
        }

        int stackPosX = describeState(view.scene(), shell.services(), {})["stackPosX"].get<int>();
        bool first = true;
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string("level, ") + shape.name);
            view.setViewportSize(shape.pixels);
            if (std::string(shape.name) == "phone") continue;  // no margin to touch

            // A touch at the window's edge, in the margin where the window shows one, lands on the
            // scene point drawn under it...
            const scene::View::VisibleRect visible = view.visibleSceneRect();
            const Size scene = view.scene()->size();
            const Point pixel = marginPixel(visible, scene, shape.pixels);
            const Point at = view.sceneFromViewport(pixel);
            scene::DrawList list;
            shell.buildDrawList(list);
            const Point drawn = scene::sceneToViewport(list.layers.front().framing, shape.pixels).apply(at);
            EXPECT_NEAR(drawn.x, pixel.x, 1e-6);
            EXPECT_NEAR(drawn.y, pixel.y, 1e-6);
            if (visible.width() > scene.width || visible.height() > scene.height) {
                EXPECT_TRUE(std::abs(at.x) > scene.width / 2 || std::abs(at.y) > scene.height / 2);
            }
            // ...and does what the scene does there: the curtain reaches into the margins, so the
            // first touch starts play, and a drag sideways turns the tower.
            shell.touch(scene::TouchPhase::Began, 1, at);
            shell.touch(scene::TouchPhase::Moved, 1, at + Point{40, 0});
            shell.touch(scene::TouchPhase::Ended, 1, at + Point{40, 0});
            const auto state = describeState(view.scene(), shell.services(), {});
            if (first) {
                EXPECT_EQ(state["loopStarted"], true);
            }
            first = false;
            EXPECT_EQ(state["stackPosX"].get<int>(), (stackPosX + 40) % 710);
            stackPosX = state["stackPosX"].get<int>();
        }
    }
}

}  // namespace
}  // namespace nestovo::app
