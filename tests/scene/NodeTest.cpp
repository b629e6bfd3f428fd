#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "platform/scene/Action.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/Texture.h"
#include "platform/scene/Touch.h"

using namespace nestovo;
using namespace nestovo::scene;

namespace {

NodePtr named(const char* name) {
    auto n = Node::make();
    n->setName(name);
    return n;
}

// A tolerance is needed because the cosine of a floating-point quarter turn is about 6e-17 rather
// than 0, so rotated points miss whole numbers by a hair.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(NodeTree, AddMovesRemoveDetaches) {
    auto a = named("a"), b = named("b"), c = named("c");
    a->addChild(c);
    b->addChild(c);  // moved, not shared
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(c->parent(), b.get());
    c->removeFromParent();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_TRUE(b->children().empty());
    c->removeFromParent();  // twice is harmless

    b->addChild(named("x"));
    b->addChild(named("y"));
    // This copy keeps the node alive after the parent lets go of it, so its parent link can still
    // be read below.
    auto kept = b->children().front();
    b->removeAllChildren();
    EXPECT_TRUE(b->children().empty());
    EXPECT_EQ(kept->parent(), nullptr);
}

// A cycle is a programmer error: the checked build stops at its assert, and a build without the
// asserts refuses it and leaves the tree as it was.
TEST(NodeTree, RefusesCycles) {
    auto a = named("a"), b = named("b");
    a->addChild(b);
#ifdef NDEBUG
    b->addChild(a);
    a->addChild(a);
#else
    EXPECT_DEATH(b->addChild(a), "a node cannot be added under its own descendant");
    EXPECT_DEATH(a->addChild(a), "a node cannot be its own child");
#endif
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->children().size(), 0u);
}

#ifndef NDEBUG
// Mistakes in how the engine is called stop the checked build where they are made, saying what
// was wrong, instead of passing through the safe path beside the assert.
TEST(EngineBoundaryDeathTest, AMisuseStopsAtItsAssertWithItsReason) {
    const struct {
        const char* what;
        std::function<void()> misuse;
        const char* says;
    } cases[] = {
        {"a null child", [] { Node::make()->addChild(nullptr); }, "addChild needs a node"},
        {"a null action", [] { Node::make()->runAction(nullptr); }, "runAction needs an action"},
        {"a null step in a sequence",
         [] {
             Action::sequence({Action::wait(1), nullptr});
         },
         "holds no null action"},
        {"a null member of a group", [] { Action::group({nullptr}); }, "holds no null action"},
        {"a texture without a name", [] { Texture::named(""); }, "the null texture is Texture\\(\\)"},
        {"a run block with nothing to run", [] { Action::run({}); }, "a run block needs something to run"},
        {"an animation without frames", [] { Action::animate({}, 0.1); }, "an animation needs at least one frame"},
        {"a scene class registered twice",
         [] {
             SceneRegistry classes;
             classes.add("LevelOne", [] { return std::make_shared<Scene>(); });
             classes.add("LevelOne", [] { return std::make_shared<Scene>(); });
         },
         "a scene class is registered once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.misuse(), c.says);
    }
}
#endif

TEST(NodeTree, ChildrenOutliveAParentThatIsFreed) {
    auto child = named("child");
    {
        // The block holds the sole owner of the parent, which is destroyed at the closing brace.
        // parent() gives a plain pointer, so the child's link has to be cleared then or it would
        // dangle.
        auto parent = named("parent");
        parent->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(NodeTree, SceneIsTheRoot) {
    auto scene = std::make_shared<Scene>();
    auto group = named("g"), leaf = named("leaf");
    group->addChild(leaf);
    // scene() depends on what stands at the top of the tree. Attaching the group is enough to
    // change the leaf's answer, with no call on the leaf itself.
    EXPECT_EQ(leaf->scene(), nullptr);
    scene->addChild(group);
    EXPECT_EQ(leaf->scene(), scene.get());
    EXPECT_EQ(scene->scene(), scene.get());
}

TEST(NodeLookup, ChildByExactNameAndDescendantsDepthFirst) {
    // root
    //   A          (first "X" in pre-order lives under A)
    //     B
    //       X  #1
    //   X  #2
    //   C
    //     D
    auto root = named("root");
    auto a = named("A"), b = named("B"), x1 = named("X"), x2 = named("X"), c = named("C"), d = named("D");
    root->addChild(a);
    a->addChild(b);
    b->addChild(x1);
    root->addChild(x2);
    root->addChild(c);
    c->addChild(d);

    // The direct lookup looks one level down, so it finds x2 and passes over x1, which lies under
    // B.
    EXPECT_EQ(root->childNodeWithName("X"), x2);
    EXPECT_EQ(root->childNodeWithName("B"), nullptr);  // not a direct child
    EXPECT_EQ(root->childNodeWithName("x"), nullptr);  // exact
    EXPECT_EQ(root->childNodeWithName("root"), nullptr);
    auto unnamed = Node::make();
    a->addChild(unnamed);
    unnamed->addChild(named("Deep"));

    // A single name searches the descendants in pre-order, so "X" gives x1: A's subtree is walked
    // before x2 is reached. A path goes down child by child, so "A/X" fails because that X is
    // under B. Empty path parts match nothing, not even the unnamed node in "A//Deep".
    const struct {
        const char* query;
        NodePtr expected;
    } cases[] = {{"X", x1},        {"D", d},          {"B", b},
                 {"A/B/X", x1},    {"C/D", d},        {"X", x1},
                 {"A/X", nullptr}, {"root", nullptr}, {"A/B/X/", nullptr},
                 {"Q", nullptr},   {"", nullptr},     {"A//Deep", nullptr},
                 {"/A", nullptr},  {"A/", nullptr},   {"Deep", unnamed->children()[0]}};
    for (const auto& c2 : cases) EXPECT_EQ(root->findDescendant(c2.query), c2.expected) << c2.query;
}

TEST(NodeTransform, PositionRotationAndScaleCompose) {
    auto scene = std::make_shared<Scene>();
    auto outer = Node::make();
    outer->setPosition({100, 50});
    outer->setZRotation(std::numbers::pi / 2);  // counter-clockwise
    auto inner = Node::make();
    inner->setPosition({10, 0});
    inner->setXScale(2);
    inner->setYScale(3);
    scene->addChild(outer);
    outer->addChild(inner);

    // The quarter turn takes (10, 0) to (0, 10), and adding the position (100, 50) gives (100,
    // 60). The inner node's origin is that same point.
    expectNear(outer->transformToScene().apply({10, 0}), {100, 60});
    expectNear(inner->transformToScene().apply({0, 0}), {100, 60});
    // Scale comes first, then the node's position, then the parent: (1, 1) becomes (2, 3), then
    // (12, 3), turns to (-3, 12) and lands on (97, 62).
    expectNear(inner->transformToScene().apply({1, 1}), {100 - 3, 60 + 2});
    expectNear(scene->transformToScene().apply({7, 8}), {7, 8});

    const Point p{1.5, -2.5};
    const Point inScene = inner->convertPointToNode(p, *scene);
    expectNear(inner->convertPointFromNode(inScene, *scene), p);
    expectNear(scene->convertPointToNode(inScene, *inner), p);
    auto sibling = Node::make();
    sibling->setPosition({-20, -20});
    scene->addChild(sibling);
    // The inner origin is (100, 60) in the scene; taking away the sibling's position (-20, -20)
    // leaves (120, 80).
    expectNear(inner->convertPointToNode({0, 0}, *sibling), {120, 80});

    // The touch is in scene coordinates, 2 above the inner origin. Undoing the quarter turn makes
    // that 2 along x, and the x scale of 2 halves it to 1.
    Touch touch{1, {100, 62}, {100, 60}};
    expectNear(touch.locationInNode(*inner), {2.0 / 2, 0});
    expectNear(touch.previousLocationInNode(*inner), {0, 0});
}

TEST(SpriteNode, ModulationMixesWhiteWithTheColour) {
    auto sprite = SpriteNode::make(Texture::named("egg"), {10, 20});
    sprite->setColor({0.2, 0.4, 0.0, 1.0});
    EXPECT_EQ(sprite->modulation(), Color::white());
    // Each channel moves from 1 towards the colour by the blend factor: red is 1 - 0.5 * (1 - 0.2)
    // = 0.6. Before this call the factor leaves plain white, so setting a colour alone tints
    // nothing.
    sprite->setColorBlendFactor(0.5);
    const Color m = sprite->modulation();
    EXPECT_DOUBLE_EQ(m.r, 0.6);
    EXPECT_DOUBLE_EQ(m.g, 0.7);
    EXPECT_DOUBLE_EQ(m.b, 0.5);
    sprite->setColorBlendFactor(1.0);
    EXPECT_EQ(sprite->modulation(), (Color{0.2, 0.4, 0.0, 1.0}));
}

TEST(SpriteNode, FrameFollowsAnchorAndSize) {
    auto sprite = SpriteNode::make({}, {10, 20});
    // With the default centre anchor the frame runs from -5 to 5 and from -10 to 10, edges
    // included. Anchor (0, 0) moves it to 0..10 by 0..20, and anchor (1, 0.5) to -10..0 by
    // -10..10.
    EXPECT_TRUE(sprite->frameContains({-5, -10}));
    EXPECT_TRUE(sprite->frameContains({5, 10}));
    EXPECT_FALSE(sprite->frameContains({5.1, 0}));
    sprite->setAnchorPoint({0, 0});
    EXPECT_TRUE(sprite->frameContains({9, 19}));
    EXPECT_FALSE(sprite->frameContains({-1, 1}));
    sprite->setAnchorPoint({1, 0.5});
    EXPECT_TRUE(sprite->frameContains({-9, -9}));
    EXPECT_FALSE(sprite->frameContains({1, 0}));
}

TEST(LabelNode, TextBoxFollowsAlignmentAndTheMeasurer) {
    auto label = LabelNode::make("Héllo");  // five characters, six bytes
    label->setFontSize(20);
    // The box is 5 * 0.6 * 20 = 60 wide, and x and y are its lower left corner relative to the
    // node. On the baseline, a fifth of the font size (4 of 20) hangs below the origin.
    const struct {
        HorizontalAlignment h;
        VerticalAlignment v;
        double x, y;
    } cases[] = {{HorizontalAlignment::Center, VerticalAlignment::Baseline, -30, -4},
                 {HorizontalAlignment::Left, VerticalAlignment::Center, 0, -10},
                 {HorizontalAlignment::Right, VerticalAlignment::Top, -60, -20},
                 {HorizontalAlignment::Center, VerticalAlignment::Bottom, -30, 0}};
    for (const auto& c : cases) {
        label->setHorizontalAlignment(c.h);
        label->setVerticalAlignment(c.v);
        const auto box = label->textBox();
        EXPECT_DOUBLE_EQ(box.width, 60);  // 0.6 em per character
        EXPECT_DOUBLE_EQ(box.height, 20);
        EXPECT_DOUBLE_EQ(box.x, c.x);
        EXPECT_DOUBLE_EQ(box.y, c.y);
    }
    label->setHorizontalAlignment(HorizontalAlignment::Left);
    label->setVerticalAlignment(VerticalAlignment::Bottom);
    {
        // This measurer counts bytes, so the six-byte text is 600 wide, a width the estimate could
        // not give. The height doubles to 40, which puts (599, 39) just inside.
        const LabelNode::Measurer wide = [](const std::string& text, const std::string&, double size) {
            return Size{static_cast<double>(text.size()) * 100, size * 2};
        };
        // The route is in force while this object lives, so it needs a name: a temporary would end
        // before the next line.
        const LabelNode::MeasurerRoute route(wide);
        EXPECT_DOUBLE_EQ(label->textBox().width, 600);
        EXPECT_TRUE(label->frameContains({599, 39}));
        const LabelNode::Measurer none;
        const LabelNode::MeasurerRoute unset(none);
        EXPECT_DOUBLE_EQ(label->textBox().width, 600) << "an empty measurer leaves the one in force";
    }
    EXPECT_DOUBLE_EQ(label->textBox().width, 60) << "the estimate again once the route ends";
    label->setText("");
    // Empty text has no frame at all, so even the origin, which is the corner of a left and bottom
    // aligned box, is not contained.
    EXPECT_FALSE(label->hasFrame());
    EXPECT_FALSE(label->frameContains({0, 0}));
}

}  // namespace
