#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/View.h"
#include "platform/scene/ViewportMapping.h"

namespace nestovo::scene {
namespace {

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
        SCOPED_TRACE(::testing::Message() << c.scene.width << "x" << c.scene.height << " in " << c.viewport.width << "x"
                                          << c.viewport.height);
        const Affine m = sceneToViewport(Framing::whole(c.scene), c.viewport);
        const Point centre = m.apply({0, 0});
        EXPECT_DOUBLE_EQ(centre.x, c.viewport.width / 2);
        EXPECT_DOUBLE_EQ(centre.y, c.viewport.height / 2);
        EXPECT_DOUBLE_EQ(m.a, c.expectedScale);
        EXPECT_DOUBLE_EQ(m.d, -c.expectedScale);  // y up in the scene, down in pixels
        // The scene's corners lie on or beyond the viewport's: nothing but scene is shown.
        const Point topLeft = m.apply({-c.scene.width / 2, c.scene.height / 2});
        const Point bottomRight = m.apply({c.scene.width / 2, -c.scene.height / 2});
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

// The renderer draws with sceneToViewport and the view maps touches with viewportToScene: for
// any framing, whole or a part of the scene off its centre, the two must be each other's inverse.
TEST(ViewportMapping, InverseReturnsTheScenePointForWholeAndFramedParts) {
    const struct {
        Framing framing;
        Size viewport;
    } cases[] = {
        {Framing::whole({750, 1334}), {450, 800}},
        {Framing::whole({750, 1334}, ScaleMode::AspectFit), {1920, 1080}},
        {{ScaleMode::AspectFit, {-375, -640, 375, -250}}, {844, 390}},
        {{ScaleMode::AspectFit, {-400, -700, 400, 420}}, {1600, 900}},
        {{ScaleMode::Fill, {10, 20, 110, 220}}, {300, 300}},
    };
    for (const auto& c : cases) {
        for (const Point pixel : {Point{0, 0}, Point{c.viewport.width, c.viewport.height}, Point{17.5, 301.25}}) {
            const Point s = viewportToScene(c.framing, c.viewport, pixel);
            const Point back = sceneToViewport(c.framing, c.viewport).apply(s);
            EXPECT_NEAR(back.x, pixel.x, 1e-9);
            EXPECT_NEAR(back.y, pixel.y, 1e-9);
        }
        // The framed area's centre is the viewport's centre.
        const Point middle = viewportToScene(c.framing, c.viewport, {c.viewport.width / 2, c.viewport.height / 2});
        EXPECT_NEAR(middle.x, c.framing.area.centre().x, 1e-9);
        EXPECT_NEAR(middle.y, c.framing.area.centre().y, 1e-9);
    }
}

TEST(ViewportMapping, TheViewMapsTouchesWithTheFramingItDraws) {
    for (const FillCase& c : fillCases) {
        View view;
        view.presentScene(std::make_shared<Scene>(c.scene));
        view.setViewportSize(c.viewport);
        const DrawList list = view.buildDrawList();
        ASSERT_EQ(list.layers.size(), 1u);
        EXPECT_EQ(list.layers[0].framing, view.framing());
        for (const Point pixel : {Point{0, 0}, Point{c.viewport.width, c.viewport.height}, Point{17.5, 301.25}}) {
            const Point drawn =
                sceneToViewport(list.layers[0].framing, c.viewport).apply(view.sceneFromViewport(pixel));
            EXPECT_NEAR(drawn.x, pixel.x, 1e-9);
            EXPECT_NEAR(drawn.y, pixel.y, 1e-9);
        }
    }
}

TEST(ViewportMapping, OtherScaleModes) {
    const Size sceneSize{100, 200};
    const Size viewport{400, 400};
    const Affine fit = sceneToViewport(Framing::whole(sceneSize, ScaleMode::AspectFit), viewport);
    EXPECT_DOUBLE_EQ(fit.a, 2.0);
    EXPECT_DOUBLE_EQ(fit.d, -2.0);
    const Affine fill = sceneToViewport(Framing::whole(sceneSize, ScaleMode::Fill), viewport);
    EXPECT_DOUBLE_EQ(fill.a, 4.0);
    EXPECT_DOUBLE_EQ(fill.d, -2.0);
    const Affine resize = sceneToViewport(Framing::whole(sceneSize, ScaleMode::ResizeFill), viewport);
    EXPECT_DOUBLE_EQ(resize.a, 1.0);
    EXPECT_DOUBLE_EQ(resize.d, -1.0);
}

TEST(ViewportMapping, EmptySceneDoesNotDivideByZero) {
    const Affine m = sceneToViewport(Framing::whole({0, 0}), {100, 100});
    EXPECT_DOUBLE_EQ(m.a, 1.0);
    EXPECT_DOUBLE_EQ(m.tx, 50.0);
}

}  // namespace
}  // namespace nestovo::scene
