/*
 * Checks the mapping between a scene, whose origin is its centre and whose y points up, and a
 * viewport in pixels with y pointing down. A shared table of scene and window sizes drives two
 * tests: one checks the AspectFill transform and where the corners land, the other takes pixels to
 * the scene and back and compares them with what a View answers. The last two tests use fixed
 * sizes for the other scale modes and for an empty scene.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/View.h"
#include "platform/sdl/ViewportMapping.h"

namespace nestovo::sdl {
namespace {

using scene::ScaleMode;

struct FillCase {
    Size scene;
    Size viewport;
    double expectedScale;  // pixels per scene point
};

// The phone scene in portrait, landscape and square windows; the pad's square scene likewise.
const FillCase fillCases[] = {
    {{750, 1334}, {450, 800}, std::max(450.0 / 750, 800.0 / 1334)},
    {{750, 1334}, {800, 450}, 800.0 / 750},
    {{750, 1334}, {1000, 1000}, 1000.0 / 750},
    {{750, 1334}, {1920, 1080}, 1920.0 / 750},
    {{1539, 1539}, {450, 800}, 800.0 / 1539},
    {{1539, 1539}, {1024, 768}, 1024.0 / 1539},
    {{1539, 1539}, {1539, 1539}, 1.0},
};

TEST(ViewportMapping, AspectFillCentresTheSceneAndCoversTheViewport) {
    for (const FillCase& c : fillCases) {
        SCOPED_TRACE(testing::Message() << c.scene.width << "x" << c.scene.height << " in " << c.viewport.width << "x"
                                        << c.viewport.height);
        const Affine m = sceneToViewport(ScaleMode::AspectFill, c.scene, c.viewport);
        const Point centre = m.apply({0, 0});
        EXPECT_DOUBLE_EQ(centre.x, c.viewport.width / 2);
        EXPECT_DOUBLE_EQ(centre.y, c.viewport.height / 2);
        // The larger of the two axis ratios wins. A 750 x 1334 scene in 450 x 800 gives 0.6 by
        // width and about 0.5997 by height, so 0.6 is used and the height comes to 800.4 pixels,
        // 0.2 of them cropped at each end.
        EXPECT_DOUBLE_EQ(m.a, c.expectedScale);
        EXPECT_DOUBLE_EQ(m.d, -c.expectedScale);  // y up in the scene, down in pixels
        // The scene's corners lie on or beyond the viewport's: nothing but scene is shown.
        const Point topLeft = m.apply({-c.scene.width / 2, c.scene.height / 2});
        const Point bottomRight = m.apply({c.scene.width / 2, -c.scene.height / 2});
        // The tolerance lets a corner on the axis that fits exactly miss the edge by rounding.
        EXPECT_LE(topLeft.x, 1e-9);
        EXPECT_LE(topLeft.y, 1e-9);
        EXPECT_GE(bottomRight.x, c.viewport.width - 1e-9);
        EXPECT_GE(bottomRight.y, c.viewport.height - 1e-9);
        // One axis fits exactly, the other is cropped evenly on both sides.
        const bool widthFits = std::abs(bottomRight.x - topLeft.x - c.viewport.width) < 1e-9;
        const bool heightFits = std::abs(bottomRight.y - topLeft.y - c.viewport.height) < 1e-9;
        EXPECT_TRUE(widthFits || heightFits);
    }
}

TEST(ViewportMapping, InverseReturnsTheScenePointAndAgreesWithTheView) {
    for (const FillCase& c : fillCases) {
        scene::View view;
        view.presentScene(std::make_shared<scene::Scene>(c.scene));
        view.setViewportSize(c.viewport);
        // Two opposite corners and an uneven point between, so that a swapped axis or a lost sign
        // shows.
        for (const Point pixel : {Point{0, 0}, Point{c.viewport.width, c.viewport.height}, Point{17.5, 301.25}}) {
            const Point s = viewportToScene(ScaleMode::AspectFill, c.scene, c.viewport, pixel);
            const Point back = sceneToViewport(ScaleMode::AspectFill, c.scene, c.viewport).apply(s);
            EXPECT_NEAR(back.x, pixel.x, 1e-9);
            EXPECT_NEAR(back.y, pixel.y, 1e-9);
            // The renderer's mapping and the view's touch mapping must never disagree.
            const Point fromView = view.sceneFromViewport(pixel);
            EXPECT_NEAR(fromView.x, s.x, 1e-9);
            EXPECT_NEAR(fromView.y, s.y, 1e-9);
        }
    }
}

TEST(ViewportMapping, OtherScaleModes) {
    const Size sceneSize{100, 200};
    const Size viewport{400, 400};
    // The axis ratios are 400 / 100 = 4 and 400 / 200 = 2. AspectFit takes the smaller for both
    // axes, Fill uses each on its own axis, and ResizeFill keeps one pixel per scene point.
    const Affine fit = sceneToViewport(ScaleMode::AspectFit, sceneSize, viewport);
    EXPECT_DOUBLE_EQ(fit.a, 2.0);
    EXPECT_DOUBLE_EQ(fit.d, -2.0);
    const Affine fill = sceneToViewport(ScaleMode::Fill, sceneSize, viewport);
    EXPECT_DOUBLE_EQ(fill.a, 4.0);
    EXPECT_DOUBLE_EQ(fill.d, -2.0);
    const Affine resize = sceneToViewport(ScaleMode::ResizeFill, sceneSize, viewport);
    EXPECT_DOUBLE_EQ(resize.a, 1.0);
    EXPECT_DOUBLE_EQ(resize.d, -1.0);
}

TEST(ViewportMapping, EmptySceneDoesNotDivideByZero) {
    const Affine m = sceneToViewport(ScaleMode::AspectFill, {0, 0}, {100, 100});
    EXPECT_DOUBLE_EQ(m.a, 1.0);
    // The scale falls back to 1, and the scene's origin still lands in the middle, at 100 / 2.
    EXPECT_DOUBLE_EQ(m.tx, 50.0);
}

}  // namespace
}  // namespace nestovo::sdl
