/*
 * Renders scenes and hand-built draw lists to a PNG, decodes the file again and compares single
 * pixels with colours worked out by hand. The path runs from a DrawList through snapshotToPng into
 * the bundle's folder and back through Picture, so scene layout, blending, framing and file
 * writing are covered together. Failure cases are judged by the return value and by the captured
 * console text. Pixel rows count downwards while scene y points up, which the expected positions
 * allow for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SdlTestSupport.h"
#include "platform/core/Console.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/View.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Snapshot.h"

namespace nestovo::sdl {
namespace {

using testing::Picture;
using testing::Rgba;
using testing::TempBundle;

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override { bundle.addSolidImage("white", 4, 4, 255, 255, 255); }
    // Runs while the bundle member still exists, so what the snapshots kept is let go before the
    // folder is deleted.
    void TearDown() override { releaseSnapshotResources(); }

    // Each call overwrites the same file, so load the result into a Picture before the next snap;
    // Picture decodes in its constructor and no longer needs the file afterwards.
    std::filesystem::path snap(const scene::DrawList& list, int w, int h) {
        const auto path = bundle.root() / "snap.png";
        EXPECT_TRUE(snapshotToPng(list, bundle.resources(), w, h, path.string()));
        return path;
    }

    TempBundle bundle;
    // Labels are measured with the fonts they are drawn with.
    const scene::LabelNode::Measurer fonts = fontMeasurer();
    // Declared after fonts because members are initialised in order and this one is built from it.
    const scene::LabelNode::MeasurerRoute measuring{fonts};
};

// A 200 x 200 scene drawn at 200 x 200 pixels: scene point (x, y) is pixel column 100 + x, row 100 - y.
TEST_F(SnapshotTest, SceneOfSpritesParticleAndLabelHasTheExpectedColours) {
    scene::View view;
    view.setViewportSize({200, 200});
    auto root = std::make_shared<scene::Scene>(Size{200, 200});
    root->setBackgroundColor({0, 0, 128 / 255.0, 1});
    view.presentScene(root);

    auto red = scene::SpriteNode::make({}, {40, 40});  // no texture: filled with its colour
    red->setColor({1, 0, 0, 1});
    red->setPosition({-60, 60});
    root->addChild(red);

    auto green = scene::SpriteNode::make(scene::Texture::named("white"), {40, 40});
    green->setColor({0, 1, 0, 1});
    green->setColorBlendFactor(1.0);  // white texture tinted fully green
    green->setPosition({60, 60});
    root->addChild(green);

    auto bar = scene::SpriteNode::make(scene::Texture::named("white"), {80, 10});
    // The quarter turn makes the 80 x 10 bar 10 wide and 80 tall: centred on pixel (40, 150), it
    // covers columns 35 to 45 and rows 110 to 190. The checks at (40, 178) and (70, 150) therefore
    // tell a turned bar from a flat one.
    bar->setZRotation(std::numbers::pi / 2);  // stands upright
    bar->setPosition({-60, -50});
    root->addChild(bar);

    scene::EmitterSettings glow;
    glow.texture = scene::Texture::named("white");
    glow.particleSize = {30, 30};
    // At this rate one 1/60 s step is due about 16 births, so the limit of one below decides the
    // count, and the long lifetime keeps that particle alive for the picture.
    glow.birthRate = 1000;
    glow.numParticlesToEmit = 1;
    glow.lifetime = 100;
    glow.color = {0.5, 0, 0, 1};
    glow.colorBlendFactor = 1;
    // Added light keeps the background's blue: (128, 0, 0) on (0, 0, 128) gives (128, 0, 128),
    // where an ordinary opaque draw would leave no blue.
    glow.blendMode = scene::BlendMode::Add;
    auto emitter = scene::EmitterNode::make(glow);
    emitter->setPosition({60, -60});
    root->addChild(emitter);

    auto label = scene::LabelNode::make("\u2588\u2588");  // full blocks: solid where the text is
    label->setFontSize(40);
    label->setFontColor({1, 1, 0, 1});
    label->setVerticalAlignment(scene::VerticalAlignment::Center);
    label->setPosition({0, 0});
    root->addChild(label);

    // The emitter has to be stepped before the draw list is built, or there would be no particle
    // to draw.
    view.advance(1.0 / 60);
    ASSERT_EQ(emitter->particles().size(), 1u);

    Picture picture(snap(view.buildDrawList(), 200, 200));
    ASSERT_TRUE(picture.valid());
    ASSERT_EQ(picture.width(), 200);
    ASSERT_EQ(picture.height(), 200);

    const struct {
        const char* what;
        int x, y;
        int r, g, b;
    } checks[] = {
        {"background", 5, 195, 0, 0, 128},
        {"plain red sprite", 40, 40, 255, 0, 0},
        {"tinted texture", 160, 40, 0, 255, 0},
        {"rotated bar, upright", 40, 178, 255, 255, 255},
        {"where the bar would lie unrotated", 70, 150, 0, 0, 128},
        {"additive particle over the background", 160, 160, 128, 0, 128},
        {"label centre", 100, 100, 255, 255, 0},
        {"below the label", 100, 140, 0, 0, 128},
    };
    for (const auto& c : checks) {
        const Rgba p = picture.at(c.x, c.y);
        EXPECT_TRUE(testing::near(p, c.r, c.g, c.b))
            << c.what << " at " << c.x << "," << c.y << " is " << testing::describe(p);
        // Blending must not leave see-through pixels in the file, whatever was drawn there.
        EXPECT_EQ(p.a, 255) << c.what;
    }
}

TEST_F(SnapshotTest, PadSceneIsAspectFilledIntoAPortraitPicture) {
    scene::DrawList list;
    scene::DrawLayer& layer = list.layers.emplace_back();
    // Filling 450 x 800 takes the larger ratio, 800 / 1539 or about 0.52, so the full height shows
    // but just 450 / 0.52, some 866 units, of the width: x from about -433 to 433. The square at x
    // = 700 begins at 680 and falls outside.
    layer.framing = scene::Framing::whole({1539, 1539});
    layer.background = {0, 0, 1, 1};
    auto square = [&](double x, double y, Color c) {
        scene::DrawCommand& cmd = layer.commands.emplace_back();
        cmd.transform = Affine{1, 0, 0, 1, x, y};
        cmd.x = cmd.y = -20;
        cmd.width = cmd.height = 40;
        cmd.modulation = c;
    };
    square(0, 0, {1, 0, 0, 1});
    square(0, 740, {0, 1, 0, 1});  // near the top edge: visible, the height fits exactly
    square(700, 0, {1, 1, 1, 1});  // beyond the cropped side: not visible
    Picture picture(snap(list, 450, 800));
    const double scale = 800.0 / 1539;
    EXPECT_TRUE(testing::near(picture.at(225, 400), 255, 0, 0));
    // 740 units up is about 385 pixels, so the sample lies on row 15, inside a square roughly 21
    // pixels high.
    EXPECT_TRUE(testing::near(picture.at(225, static_cast<int>(400 - 740 * scale)), 0, 255, 0));
    // Steps of 10 pixels cannot jump over a square about 21 pixels wide.
    for (int x = 0; x < 450; x += 10) EXPECT_FALSE(testing::near(picture.at(x, 400), 255, 255, 255)) << x;
}

TEST_F(SnapshotTest, MissingImageDrawsACheckerAndIsReportedOnce) {
    scene::DrawList list;
    scene::DrawLayer& layer = list.layers.emplace_back();
    layer.framing = scene::Framing::whole({200, 200});
    layer.background = {1, 1, 1, 1};
    scene::DrawCommand& cmd = layer.commands.emplace_back();
    cmd.texture = scene::Texture::named("art-nobody-baked");
    cmd.x = cmd.y = -80;
    cmd.width = cmd.height = 160;

    ConsoleCapture console;
    Picture first(snap(list, 200, 200));
    int magenta = 0, black = 0;
    // The sprite covers pixels 20 to 180, and the grid stays 10 pixels inside it. It takes 35 x 35
    // = 1225 samples, so asking for over 100 of each colour does not depend on the size of the
    // checker's squares.
    for (int y = 30; y < 170; y += 4)
        for (int x = 30; x < 170; x += 4) {
            const Rgba p = first.at(x, y);
            magenta += testing::near(p, 255, 0, 255);
            black += testing::near(p, 0, 0, 0);
        }
    EXPECT_GT(magenta, 100);
    EXPECT_GT(black, 100);
    EXPECT_TRUE(testing::near(first.at(5, 5), 255, 255, 255)) << "outside the sprite";

    snap(list, 200, 200);
    snap(list, 120, 90);  // a fresh offscreen renderer needs the placeholder again
    // The whole text is compared, so a second report from either later snapshot, or any other
    // message, fails here.
    EXPECT_EQ(console.text(), "Image not found: art-nobody-baked\n");
}

TEST_F(SnapshotTest, CrossFadeWeighsTheLayersByOpacity) {
    const struct {
        double oldOpacity, newOpacity;
        int r, g, b;
    } cases[] = {
        {1.0, 0.0, 255, 0, 0}, {0.75, 0.25, 191, 0, 64}, {0.5, 0.5, 128, 0, 128},
        {0.0, 1.0, 0, 0, 255}, {0.0, 0.5, 0, 0, 128},  // weight missing from the total shows black
    };
    // The layers are summed by weight, not painted over each other: at 0.5 and 0.5 red stays 128,
    // while laying half-opaque blue over half-opaque red would cut it to 64.
    for (const auto& c : cases) {
        scene::DrawList list;
        list.layers.push_back({scene::Framing::whole({100, 100}), {1, 0, 0, 1}, c.oldOpacity, {}});
        list.layers.push_back({scene::Framing::whole({100, 100}), {0, 0, 1, 1}, c.newOpacity, {}});
        Picture picture(snap(list, 50, 50));
        const Rgba p = picture.at(25, 25);
        EXPECT_TRUE(testing::near(p, c.r, c.g, c.b))
            << c.oldOpacity << "/" << c.newOpacity << " gave " << testing::describe(p);
    }
}

TEST_F(SnapshotTest, OverlayColourCoversEverything) {
    scene::DrawList list;
    list.layers.push_back({scene::Framing::whole({100, 100}), {1, 1, 1, 1}, 1.0, {}});
    // Half-opaque black over white leaves 255 * 0.5, about 128; opposite corners are sampled to
    // show that the overlay reaches the edges.
    list.overlay = {0, 0, 0, 0.5};
    Picture picture(snap(list, 50, 50));
    EXPECT_TRUE(testing::near(picture.at(0, 0), 128, 128, 128, 2));
    EXPECT_TRUE(testing::near(picture.at(49, 49), 128, 128, 128, 2));
}

TEST_F(SnapshotTest, BadSizeOrPathFailsWithOneLine) {
    scene::DrawList list;
    ConsoleCapture console;
    EXPECT_FALSE(snapshotToPng(list, bundle.resources(), 0, 10, (bundle.root() / "x.png").string()));
    EXPECT_FALSE(snapshotToPng(list, bundle.resources(), 10, 10, (bundle.root() / "no-such-dir" / "x.png").string()));
    const std::string text = console.text();
    // One newline for each failed call: the zero width and the folder that does not exist.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find("Snapshot could not be written: "), std::string::npos) << text;
}

}  // namespace
}  // namespace nestovo::sdl
