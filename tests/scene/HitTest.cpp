#include <gtest/gtest.h>

#include <numbers>

#include "platform/scene/LabelNode.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteNode.h"

using namespace nestovo;
using namespace nestovo::scene;

namespace {

std::shared_ptr<SpriteNode> sprite(const char* name, Point at, Size size, double z = 0) {
    auto s = SpriteNode::make(Texture::named(name), size);
    s->setName(name);
    s->setPosition(at);
    s->setZPosition(z);
    return s;
}

/// One scene holding every situation the hit test must tell apart, each in its own corner.
class NodeAtPoint : public ::testing::Test {
protected:
    void SetUp() override {
        // Depth and z: a big sprite, a smaller one on top, two equal-z siblings (later wins).
        scene->addChild(sprite("Back", {0, 0}, {100, 100}, 0));
        scene->addChild(sprite("Front", {0, 0}, {50, 50}, 1));
        scene->addChild(sprite("TieFirst", {0, 200}, {40, 40}, 2));
        scene->addChild(sprite("TieSecond", {10, 200}, {40, 40}, 2));
        scene->addChild(sprite("HighZFirst", {0, -200}, {40, 40}, 5));
        scene->addChild(sprite("LowZLater", {0, -200}, {40, 40}, 3));

        // A child beats its parent even when drawn below it.
        auto parent = sprite("Parent", {-200, 0}, {100, 100});
        parent->addChild(sprite("Kid", {10, 0}, {10, 10}, -5));
        scene->addChild(parent);

        // A group has no frame: only its sprite is hit.
        auto group = Node::make();
        group->setName("Group");
        group->setPosition({200, 0});
        group->addChild(sprite("InGroup", {0, 0}, {20, 20}));
        scene->addChild(group);

        // Invisible things are never hit; what lies below them is.
        scene->addChild(sprite("Below", {0, 400}, {100, 100}, 0));
        auto ghost = sprite("Ghost", {0, 400}, {100, 100}, 1);
        ghost->setAlpha(0.0);
        scene->addChild(ghost);
        auto hidden = sprite("Hidden", {-30, 400}, {20, 20}, 2);
        hidden->setHidden(true);
        scene->addChild(hidden);
        auto fadedGroup = Node::make();
        fadedGroup->setAlpha(0.0);
        fadedGroup->addChild(sprite("UnderFaded", {30, 400}, {20, 20}, 3));
        scene->addChild(fadedGroup);
        auto hiddenGroup = Node::make();
        hiddenGroup->setHidden(true);
        hiddenGroup->addChild(sprite("UnderHidden", {-30, 430}, {20, 20}, 3));
        scene->addChild(hiddenGroup);
        auto faint = sprite("Faint", {30, 430}, {10, 10}, 4);
        faint->setAlpha(0.01);
        scene->addChild(faint);

        // Transforms: a rotated bar and a scaled square.
        auto bar = sprite("Bar", {-300, 300}, {100, 20});
        bar->setZRotation(std::numbers::pi / 2);
        scene->addChild(bar);
        auto square = sprite("Square", {300, 300}, {10, 10});
        square->setScale(4);
        scene->addChild(square);

        // A label's frame is its text box.
        auto label = LabelNode::make("Go");  // 48 x 40 at font size 40
        label->setName("Label");
        label->setFontSize(40);
        label->setPosition({0, -400});
        scene->addChild(label);
        auto empty = LabelNode::make("");
        empty->setName("EmptyLabel");
        empty->setPosition({0, -400});
        empty->setZPosition(9);
        scene->addChild(empty);
    }

    std::shared_ptr<Scene> scene = std::make_shared<Scene>();
};

TEST_F(NodeAtPoint, FindsTheDeepestTopmostVisibleNode) {
    const struct {
        Point at;
        const char* expected;  // "" for the scene itself
    } cases[] = {
        {{0, 0}, "Front"},        {{40, 40}, "Back"},        {{5, 200}, "TieSecond"},
        {{-15, 200}, "TieFirst"}, {{0, -200}, "HighZFirst"}, {{-190, 0}, "Kid"},
        {{-230, 0}, "Parent"},    {{200, 0}, "InGroup"},     {{225, 0}, ""},
        {{0, 400}, "Below"},      {{-30, 400}, "Below"},     {{30, 400}, "Below"},
        {{-30, 430}, "Below"},    {{30, 430}, "Faint"},      {{-300, 340}, "Bar"},
        {{-260, 300}, ""},        {{318, 318}, "Square"},    {{322, 300}, ""},
        {{0, -390}, "Label"},     {{23, -375}, "Label"},     {{30, -390}, ""},
        {{1000, 1000}, ""},
    };
    for (const auto& c : cases) {
        const NodePtr hit = scene->nodeAtPoint(c.at);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), c.expected) << "at (" << c.at.x << ", " << c.at.y << ")";
        if (*c.expected == '\0') {
            EXPECT_EQ(hit.get(), scene.get());
        }
    }
}

TEST_F(NodeAtPoint, ANodeScaledToNothingIsNeverHit) {
    auto front = scene->childNodeWithName("Front");
    front->setScale(0.0);
    EXPECT_EQ(scene->nodeAtPoint({0, 0})->name(), "Back");
    EXPECT_EQ(scene->nodeAtPoint({0, 0.001})->name(), "Back");
    front->setXScale(1.0);  // flat on one axis is still nothing
    EXPECT_EQ(scene->nodeAtPoint({0, 0})->name(), "Back");
}

TEST_F(NodeAtPoint, FollowsNodesAsTheyChange) {
    auto front = scene->childNodeWithName("Front");
    front->setAlpha(0.0);
    EXPECT_EQ(scene->nodeAtPoint({0, 0})->name(), "Back");
    front->setAlpha(1.0);
    front->setZPosition(-1);
    EXPECT_EQ(scene->nodeAtPoint({0, 0})->name(), "Back");
    front->setPosition({500, 0});
    EXPECT_EQ(scene->nodeAtPoint({510, 10})->name(), "Front");
}

// A curtain over a deep tower: the tower's nodes are deeper than the curtain but drawn beneath it.
TEST(TouchShield, HidesWhatIsDrawnBeneathButNotWhatIsOnTop) {
    auto scene = std::make_shared<Scene>();
    auto tower = Node::make();
    auto stack = Node::make();
    stack->addChild(sprite("Perch", {0, -100}, {200, 100}));
    tower->addChild(stack);
    scene->addChild(tower);
    auto curtain = sprite("Curtain", {0, 0}, {750, 1334}, 100);
    curtain->addChild(sprite("Label", {0, 0}, {100, 50}, 1));
    scene->addChild(curtain);
    scene->addChild(sprite("Marker", {0, -100}, {20, 20}, 200));

    EXPECT_EQ(scene->nodeAtPoint({50, -100})->name(), "Perch");  // not a shield yet: the deepest wins
    curtain->setBlocksTouchesBeneath(true);
    const struct {
        Point at;
        const char* hit;
    } cases[] = {
        {{50, -100}, "Curtain"},  // over the perch
        {{0, 0}, "Label"},        // the shield's own child is on top of it
        {{0, -100}, "Marker"},    // drawn above the shield
        {{300, 500}, "Curtain"},
    };
    for (const auto& c : cases) EXPECT_EQ(scene->nodeAtPoint(c.at)->name(), c.hit) << c.at.x << "," << c.at.y;

    curtain->setAlpha(0.0);  // a faded-out shield shields nothing
    EXPECT_EQ(scene->nodeAtPoint({50, -100})->name(), "Perch");
}

}  // namespace
