/*
 * Drives a View with hand-picked seconds in place of a real clock, and checks what its scenes hear
 * and what it would draw. The first tests follow presentation, from the didMove and willMove calls
 * to the moment the view releases a scene. Others pin the order of work inside one advance, the
 * memory kept for each touch and the mapping between pixels and scene points. The draw list tests
 * read the built commands, so no renderer takes part.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MainQueue.h"
#include "platform/scene/Action.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "tests/scene/TestScenes.h"

using namespace nestovo;
using namespace nestovo::scene;
using nestovo::scene::testing::advanceFrames;
using nestovo::scene::testing::RecordingScene;

namespace {

using Log = std::vector<std::string>;

TEST(ViewPresent, WithoutTransitionSwapsAtOnce) {
    View view;
    auto first = std::make_shared<RecordingScene>();
    // A weak pointer watches the scene without keeping it alive, so it can show when the last
    // owner is gone.
    std::weak_ptr<RecordingScene> firstWatch = first;
    view.presentScene(first);
    EXPECT_EQ(first->log, Log{"didMove"});
    EXPECT_EQ(first->view(), &view);
    auto second = std::make_shared<RecordingScene>();
    view.presentScene(second);
    EXPECT_EQ(first->log, (Log{"didMove", "willMove"}));
    EXPECT_EQ(first->view(), nullptr);
    // The test's own reference has to go first, or the scene would still be alive whatever the
    // view did.
    first.reset();
    EXPECT_TRUE(firstWatch.expired());  // the view let go of it
    EXPECT_EQ(view.scene(), second.get());
    EXPECT_FALSE(view.inTransition());
}

TEST(ViewPresent, TransitionPausesBothScenesAndIgnoresTouchesUntilItEnds) {
    View view;
    auto old = std::make_shared<RecordingScene>();
    view.presentScene(old);
    auto incoming = std::make_shared<RecordingScene>();
    int oldTicks = 0, newTicks = 0;
    // The wait is shorter than one frame (0.01 s against about 0.0167 s), so a scene that stepped
    // at all would soon count a tick. That makes a zero after 30 frames proof of the pause.
    old->runAction(Action::sequence({Action::wait(0.01), Action::run([&] { ++oldTicks; })}));
    incoming->runAction(Action::sequence({Action::wait(0.01), Action::run([&] { ++newTicks; })}));

    view.presentScene(incoming, Transition::crossFade(1.0));
    EXPECT_EQ(incoming->log, Log{"didMove"});  // set up as the transition begins
    EXPECT_EQ(old->log, Log{"didMove"});
    EXPECT_TRUE(view.inTransition());
    EXPECT_TRUE(old->isPaused());
    EXPECT_TRUE(incoming->isPaused());

    std::weak_ptr<RecordingScene> oldWatch = old;
    old.reset();  // the view keeps it alive for the transition
    advanceFrames(view, 30);
    // Fatal on failure, because the lock() below is dereferenced without a check.
    ASSERT_FALSE(oldWatch.expired());
    view.dispatchTouch(TouchPhase::Began, 1, {0, 0});
    EXPECT_EQ(incoming->log, Log{"didMove"});
    EXPECT_EQ(oldWatch.lock()->log, Log{"didMove"});
    EXPECT_EQ(oldTicks + newTicks, 0);
    EXPECT_EQ(incoming->updates, 0);

    // This makes 59 frames, about 0.983 s, which is just short of the full second.
    advanceFrames(view, 29);
    EXPECT_TRUE(view.inTransition());
    advanceFrames(view, 1);  // the sixtieth frame ends a one-second transition
    EXPECT_FALSE(view.inTransition());
    EXPECT_TRUE(oldWatch.expired());  // willMove ran, then released
    EXPECT_FALSE(incoming->isPaused());
    // The action's wait starts to run down only now that the scene is no longer paused; two
    // frames, about 0.033 s, are more than its 0.01 s.
    advanceFrames(view, 2);
    EXPECT_EQ(newTicks, 1);
    EXPECT_EQ(oldTicks, 0);
    view.dispatchTouch(TouchPhase::Began, 1, {0, 0});
    EXPECT_EQ(incoming->log, (Log{"didMove", "began"}));
}

TEST(ViewPresent, OutgoingSceneHearsWillMoveWhenTheTransitionEnds) {
    View view;
    auto old = std::make_shared<RecordingScene>();
    view.presentScene(old);
    // The incoming scene is a temporary, so the view is its only owner. Half a second is 30
    // frames, hence the split into 29 and 1 below.
    view.presentScene(std::make_shared<RecordingScene>(), Transition::fadeWithColor(Color::black(), 0.5));
    advanceFrames(view, 29);
    EXPECT_EQ(old->log, Log{"didMove"});
    advanceFrames(view, 1);
    EXPECT_EQ(old->log, (Log{"didMove", "willMove"}));
    EXPECT_EQ(old->view(), nullptr);
}

TEST(ViewPresent, ANewPresentationCutsARunningTransitionShort) {
    View view;
    auto a = std::make_shared<RecordingScene>(), b = std::make_shared<RecordingScene>(),
         c = std::make_shared<RecordingScene>();
    view.presentScene(a);
    view.presentScene(b, Transition::crossFade(2.0));
    advanceFrames(view, 10);
    // Presenting c first completes the change from a to b: a hears willMove inside this call, and
    // b becomes the outgoing scene of the new fade, so b has heard only didMove so far.
    view.presentScene(c, Transition::crossFade(2.0));
    EXPECT_EQ(a->log, (Log{"didMove", "willMove"}));
    EXPECT_EQ(b->log, Log{"didMove"});
    EXPECT_EQ(view.scene(), c.get());
    // Two seconds are 120 frames; one more puts the total clearly past the end, however the sum of
    // 1/60 steps rounds.
    advanceFrames(view, 121);
    EXPECT_EQ(b->log, (Log{"didMove", "willMove"}));
    EXPECT_FALSE(c->isPaused());
}

TEST(ViewAdvance, ActionsThenParticlesThenUpdateThenMainQueue) {
    Log log;
    // Logs the moment the emitter is stepped, then hands over to the real step. It sits inside a
    // group that comes before the sprite, so an order that finished one branch at a time would log
    // particles ahead of the sprite's action.
    struct LoggingEmitter : EmitterNode {
        explicit LoggingEmitter(Log& log) : log(log) {}
        void advanceSelf(double dt) override {
            log.push_back("particles");
            EmitterNode::advanceSelf(dt);
        }
        Log& log;
    };
    View view;
    auto scene = std::make_shared<RecordingScene>();
    auto emitter = std::make_shared<LoggingEmitter>(log);
    auto group = Node::make();
    group->addChild(emitter);
    scene->addChild(group);
    auto sprite = SpriteNode::make();
    scene->addChild(sprite);
    scene->onUpdate = [&] { log.push_back("update"); };
    view.presentScene(scene);
    scene->runAction(Action::run([&] {
        log.push_back("scene action");
        // Posted in the middle of the step, yet expected within the same advance: the queue is
        // drained after update, not on the next frame.
        view.engine().mainQueue().post([&] { log.push_back("queued"); });
    }));
    sprite->runAction(Action::run([&] { log.push_back("sprite action"); }));
    group->runAction(Action::run([&] { log.push_back("group action"); }));
    view.advance(0.5);
    // Actions run through the whole tree first, parent before child and siblings in the order they
    // were added; only then do particles move.
    EXPECT_EQ(log, (Log{"scene action", "group action", "sprite action", "particles", "update", "queued"}));
    // The half-second step arrives whole, neither capped nor split, and update is given the view's
    // new time.
    EXPECT_DOUBLE_EQ(scene->lastUpdateTime, 0.5);
    EXPECT_DOUBLE_EQ(view.currentTime(), 0.5);
}

TEST(ViewAdvance, NothingMovesWhileThePausedViewIsPaused) {
    View view;
    auto scene = std::make_shared<RecordingScene>();
    view.presentScene(scene);
    int runs = 0;
    scene->runAction(Action::run([&] { ++runs; }));
    view.setPaused(true);
    view.advance(1.0);
    EXPECT_EQ(runs, 0);
    // The paused second is not counted at all, so the clock has not moved when the view resumes.
    EXPECT_EQ(view.currentTime(), 0.0);
    EXPECT_EQ(scene->updates, 0);
    view.setPaused(false);
    view.advance(1.0);
    // The action outlived the pause and runs on the first step after it.
    EXPECT_EQ(runs, 1);
}

// A scene's own action may replace it, however it is replaced: the scene stops stepping at once,
// lives until its step has ended, and is freed then.
TEST(ViewAdvance, ARunBlockMayPresentTheNextScene) {
    const Transition fade{Transition::Kind::CrossFade, 1.0, Color::black()};
    // One way for a running scene to be replaced from inside its own action.
    struct Route {
        const char* name;
        std::function<void(View&, const std::shared_ptr<Scene>& next)> replace;
    };
    const std::vector<Route> routes = {
        {"at once", [](View& view, const auto& next) { view.presentScene(next); }},
        {"by nothing", [](View& view, const auto&) { view.presentScene(nullptr); }},
        {"by a fade cut short by another scene",
         [&](View& view, const auto& next) {
             // The fade makes the running scene the outgoing one, and the next call ends that fade
             // while the scene's step is still under way. Two presentations thus happen inside one
             // action.
             view.presentScene(std::make_shared<RecordingScene>(), fade);
             view.presentScene(next);
         }},
    };
    // Says whether it was freed in the middle of a step.
    struct WatchedScene : RecordingScene {
        // Must be set before the scene dies, since the destructor calls it unchecked and an empty
        // function would throw there.
        std::function<void()> freed;
        ~WatchedScene() override { freed(); }
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        View view;
        auto first = std::make_shared<WatchedScene>();
        auto second = std::make_shared<RecordingScene>();
        // Stays empty until the destructor runs, which tells a scene that was not freed from one
        // freed outside a step.
        std::optional<bool> freedInStep;
        first->freed = [&] { freedInStep = view.engine().stepClock().inStep(); };
        auto child = SpriteNode::make();
        first->addChild(child);
        int childRuns = 0;
        // A scene's own actions run before its children's, so the scene is already replaced when
        // this child's turn would come.
        child->runAction(Action::run([&] { ++childRuns; }));
        view.presentScene(first);
        first->runAction(Action::run([&] { route.replace(view, second); }));
        // Without the test's reference, nothing here but the view and the step can keep the scene
        // alive while its own run block replaces it.
        first.reset();
        view.advance(1.0 / 60);
        ASSERT_TRUE(freedInStep.has_value());
        EXPECT_FALSE(*freedInStep);
        EXPECT_EQ(childRuns, 0);  // the replaced scene stops stepping at once
    }
}

TEST(ViewTouches, KeepThePreviousLocationPerTouch) {
    View view;
    auto scene = std::make_shared<RecordingScene>();
    view.presentScene(scene);
    view.dispatchTouch(TouchPhase::Began, 1, {1, 1});
    // A touch that has just begun has no earlier place, so it reports its own location.
    EXPECT_EQ(scene->lastTouches[0].previousLocation, (Point{1, 1}));
    view.dispatchTouch(TouchPhase::Began, 2, {50, 50});
    view.dispatchTouch(TouchPhase::Moved, 1, {5, 5});
    // Touch 2 began at (50, 50) in between, yet touch 1 still reports (1, 1): the memory belongs
    // to the id, not to the latest event.
    EXPECT_EQ(scene->lastTouches[0].previousLocation, (Point{1, 1}));
    // Both touches travel in one call and reach the scene in one callback, in the order given, so
    // the log gains a single "moved".
    view.dispatchTouches(TouchPhase::Moved, {{1, {7, 7}}, {2, {60, 60}}});
    ASSERT_EQ(scene->lastTouches.size(), 2u);
    EXPECT_EQ(scene->lastTouches[0].id, 1);
    EXPECT_EQ(scene->lastTouches[0].previousLocation, (Point{5, 5}));
    EXPECT_EQ(scene->lastTouches[1].previousLocation, (Point{50, 50}));
    EXPECT_EQ(scene->lastTouches[1].location, (Point{60, 60}));
    view.dispatchTouch(TouchPhase::Ended, 1, {8, 8});
    // The batched move updated the memory as well: (7, 7) came from there.
    EXPECT_EQ(scene->lastTouches[0].previousLocation, (Point{7, 7}));
    view.dispatchTouch(TouchPhase::Began, 1, {0, 0});  // a new touch with a reused id starts fresh
    EXPECT_EQ(scene->lastTouches[0].previousLocation, (Point{0, 0}));
    view.dispatchTouch(TouchPhase::Cancelled, 2, {61, 61});
    EXPECT_EQ(scene->log, (Log{"didMove", "began", "began", "moved", "moved", "ended", "began", "cancelled"}));
}

TEST(ViewMapping, ScaleModesMapViewportPixelsToScenePoints) {
    View view;
    auto scene = std::make_shared<Scene>(Size{750, 1334});
    view.presentScene(scene);
    // Pixels start at the top left with y down, scene points at the centre with y up. In the
    // cropped row the scale is the larger of 1334/750 and 1334/1334, about 1.779; the viewport
    // then shows 1334 / 1.779 = 750 points of height, so its top edge lies at y = 375.
    const struct {
        ScaleMode mode;
        Size viewport;
        Point pixel, expected;
        double scale;
    } cases[] = {
        {ScaleMode::AspectFill, {1500, 2668}, {750, 1334}, {0, 0}, 2.0},
        {ScaleMode::AspectFill, {1500, 2668}, {0, 0}, {-375, 667}, 2.0},
        {ScaleMode::AspectFill, {1334, 1334}, {667, 0}, {0, 375}, 1334.0 / 750},  // sides cropped
        {ScaleMode::AspectFit, {1334, 1334}, {667, 0}, {0, 667}, 1.0},
        {ScaleMode::Fill, {375, 1334}, {0, 1334}, {-375, -667}, 0.5},
        {ScaleMode::ResizeFill, {800, 600}, {400, 0}, {0, 300}, 1.0},
    };
    for (const auto& c : cases) {
        scene->setScaleMode(c.mode);
        view.setViewportSize(c.viewport);
        const Point p = view.sceneFromViewport(c.pixel);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
        // Going back must land on the starting pixel, so the two mappings are inverses in each
        // mode listed.
        const Point back = view.viewportFromScene(p);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-9);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-9);
        EXPECT_NEAR(view.viewportScale(), c.scale, 1e-9);
    }
}

// Lists a layer in drawing order, with labels by their text and everything else by its texture's
// name, so that a whole picture compares as one list of strings.
std::vector<std::string> namesOf(const DrawLayer& layer) {
    std::vector<std::string> names;
    for (const auto& cmd : layer.commands)
        names.push_back(cmd.kind == DrawCommand::Kind::Label ? cmd.text : cmd.texture.name());
    return names;
}

TEST(DrawList, SiblingsByZParentsFirstInvisibleSkippedAlphasMultiplied) {
    View view;
    auto scene = std::make_shared<Scene>(Size{100, 200});
    scene->setBackgroundColor({0.5, 0.5, 0.5, 1});
    auto sprite = [](const char* name, double z) {
        auto s = SpriteNode::make(Texture::named(name), {10, 10});
        s->setZPosition(z);
        return s;
    };
    auto top = sprite("top", 5);
    auto parent = sprite("parent", 0);
    auto kid = sprite("kid", -3);  // still drawn after its parent
    parent->addChild(kid);
    // Equal z on purpose: the tie must fall back to the order in which they were added, even with
    // other nodes added in between.
    auto same1 = sprite("same1", 1), same2 = sprite("same2", 1);
    auto hidden = sprite("hidden", 2);
    hidden->setHidden(true);
    // Visible in itself, so it can be missing only because its parent is hidden. The child of the
    // fully transparent node below tests the same for alpha.
    hidden->addChild(sprite("underHidden", 0));
    auto clear = Node::make();
    clear->setAlpha(0.0);
    clear->addChild(sprite("underClear", 0));
    auto half = Node::make();
    half->setAlpha(0.5);
    // The group draws nothing itself but places its child: quarter has z 0, yet comes out at 3,
    // between the pair at 1 and the label at 4.
    half->setZPosition(3);
    auto quarter = sprite("quarter", 0);
    quarter->setAlpha(0.5);
    half->addChild(quarter);
    auto label = LabelNode::make("hi");
    label->setZPosition(4);
    label->setFontColor({1, 0, 0, 1});
    // Added out of z order, so the expected sequence cannot come from the order of adding alone.
    for (NodePtr n : std::initializer_list<NodePtr>{top, parent, same1, hidden, clear, half, same2, label})
        scene->addChild(n);
    view.presentScene(scene);

    DrawList list;
    view.buildDrawList(list);
    ASSERT_EQ(list.layers.size(), 1u);
    const DrawLayer& layer = list.layers[0];
    EXPECT_EQ(layer.framing, Framing::whole({100, 200}));
    EXPECT_EQ(layer.background, (Color{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(layer.opacity, 1.0);
    EXPECT_EQ(list.overlay, Color::clear());
    EXPECT_EQ(namesOf(layer), (std::vector<std::string>{"parent", "kid", "same1", "same2", "quarter", "hi", "top"}));
    // The group's 0.5 times the sprite's own 0.5.
    EXPECT_DOUBLE_EQ(layer.commands[4].modulation.a, 0.25);
    EXPECT_EQ(layer.commands[5].kind, DrawCommand::Kind::Label);
    EXPECT_EQ(layer.commands[5].modulation, (Color{1, 0, 0, 1}));
    // No size was set on the label, so this is its default.
    EXPECT_EQ(layer.commands[5].fontSize, 32.0);

    // Reusing the list gives the same picture.
    const auto before = namesOf(layer);
    // A rebuild has to replace the old commands; appending would list each name twice.
    view.buildDrawList(list);
    EXPECT_EQ(namesOf(list.layers[0]), before);
}

TEST(DrawList, SpritesCarryTransformRectangleTintAndFill) {
    View view;
    auto scene = std::make_shared<Scene>();
    auto group = Node::make();
    group->setPosition({100, 0});
    group->setScale(2);
    auto textured = SpriteNode::make(Texture::named("egg"), {10, 20});
    textured->setPosition({5, 5});
    textured->setAnchorPoint({0, 1});
    textured->setColor({0, 0, 1, 1});
    textured->setColorBlendFactor(0.5);
    textured->setBlendMode(BlendMode::Add);
    // Without a texture the colour is used in full, though no blend factor is set here.
    auto plain = SpriteNode::make({}, {4, 4});
    plain->setColor({0, 1, 0, 0.5});
    group->addChild(textured);
    group->addChild(plain);
    scene->addChild(group);
    view.presentScene(scene);
    const DrawList list = view.buildDrawList();
    const auto& cmds = list.layers[0].commands;
    ASSERT_EQ(cmds.size(), 2u);
    // The sprite's origin goes through the group: 100 + 2 * 5 = 110 across and 0 + 2 * 5 = 10 up.
    EXPECT_EQ(cmds[0].transform.apply({0, 0}), (Point{110, 10}));
    EXPECT_EQ(cmds[0].x, 0.0);
    // The rectangle starts at minus the anchor times the size: -0 * 10 = 0 and -1 * 20 = -20, so
    // the sprite hangs below its origin.
    EXPECT_EQ(cmds[0].y, -20.0);
    // Halfway from white to blue: red and green fall from 1 to 0.5 while blue stays at 1.
    EXPECT_EQ(cmds[0].modulation, (Color{0.5, 0.5, 1, 1}));
    EXPECT_EQ(cmds[0].blend, BlendMode::Add);
    EXPECT_TRUE(cmds[1].texture.isNull());
    EXPECT_EQ(cmds[1].modulation, (Color{0, 1, 0, 0.5}));  // filled with its colour
}

TEST(DrawList, ParticlesAreDrawnWithTheTargetNodesTransform) {
    View view;
    auto scene = std::make_shared<Scene>();
    auto world = Node::make();
    world->setPosition({0, 100});
    scene->addChild(world);
    EmitterSettings settings;
    settings.texture = Texture::named("spark");
    // At 60 births a second, one step of 1/60 s bears exactly one particle, and the long lifetime
    // keeps it alive for the whole test.
    settings.birthRate = 60;
    settings.lifetime = 10;
    settings.particleSize = {6, 6};
    auto emitter = EmitterNode::make(settings);
    emitter->setPosition({20, 0});
    emitter->setTargetNode(world.get());
    scene->addChild(emitter);
    view.presentScene(scene);
    view.advance(1.0 / 60);
    emitter->setPosition({-500, -500});  // born particles stay where they were born
    const DrawList list = view.buildDrawList();
    const auto& cmds = list.layers[0].commands;
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::Particle);
    EXPECT_EQ(cmds[0].texture, Texture::named("spark"));
    // The particle is born at (20, 0) in the scene, which is (20, -100) in the target's space; the
    // target's offset of 100 brings it back to (20, 0).
    const Point at = cmds[0].transform.apply({0, 0});
    EXPECT_NEAR(at.x, 20, 1e-9);
    EXPECT_NEAR(at.y, 0, 1e-9);
    EXPECT_EQ(cmds[0].width, 6.0);
    world->setPosition({0, 300});  // but they move with their target
    // The stored y of -100 plus the target's new 300 gives 200.
    EXPECT_NEAR(view.buildDrawList().layers[0].commands[0].transform.apply({0, 0}).y, 200, 1e-9);
}

TEST(DrawList, TransitionsBlendOrVeilTheScenes) {
    auto sceneShowing = [](const char* texture) {
        auto scene = std::make_shared<Scene>();
        scene->addChild(SpriteNode::make(Texture::named(texture), {1, 1}));
        return scene;
    };
    View view;
    auto old = sceneShowing("old");
    auto incoming = sceneShowing("new");
    view.presentScene(old);
    view.presentScene(incoming, Transition::crossFade(1.0));
    view.advance(0.25);
    DrawList list = view.buildDrawList();
    ASSERT_EQ(list.layers.size(), 2u);
    EXPECT_EQ(namesOf(list.layers[0]), std::vector<std::string>{"old"});
    // A quarter of the way through, the outgoing scene lies underneath at 0.75 and the incoming
    // one above it at 0.25.
    EXPECT_DOUBLE_EQ(list.layers[0].opacity, 0.75);
    EXPECT_DOUBLE_EQ(list.layers[1].opacity, 0.25);
    EXPECT_EQ(list.overlay.a, 0.0);

    View veiled;
    const Color white = Color::white();
    veiled.presentScene(sceneShowing("old"));
    veiled.presentScene(sceneShowing("new"), Transition::fadeWithColor(white, 2.0));
    // The steps add up to 0.5, 1.0, 1.5 and 2.1 s of a two-second fade. The veil closes over the
    // old scene in the first half, the scenes change places under a full veil at 1.0 s, and it
    // opens again in the second half.
    const struct {
        double advance;
        const char* shown;
        double veil;
    } steps[] = {{0.5, "old", 0.5}, {0.5, "new", 1.0}, {0.5, "new", 0.5}, {0.6, "new", 0.0}};
    for (const auto& s : steps) {
        veiled.advance(s.advance);
        // The list still holds the two layers of the cross-fade, so a count of one also shows that
        // a rebuild drops stale layers.
        veiled.buildDrawList(list);
        ASSERT_EQ(list.layers.size(), 1u);
        EXPECT_EQ(namesOf(list.layers[0]), std::vector<std::string>{s.shown});
        EXPECT_DOUBLE_EQ(list.overlay.a, s.veil);
        // The scene itself stays opaque; only the overlay's alpha changes.
        EXPECT_DOUBLE_EQ(list.layers[0].opacity, 1.0);
    }
    EXPECT_FALSE(veiled.inTransition());
}

}  // namespace
