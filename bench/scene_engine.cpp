// Per-frame cost of the scene engine: action stepping, particles and the draw-list build.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/scene/Action.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/View.h"

using namespace nestovo;
using namespace nestovo::scene;

namespace {

// Simulated seconds passed to each advance, however long the iteration really takes, so warm-up
// frames convert directly to scene time: 150 frames are 2.5 s.
constexpr double kFrame = 1.0 / 60.0;

/// Sprites in groups of `perGroup`, like perches with their birds and eggs.
std::shared_ptr<Scene> sceneWithSprites(int count, int perGroup) {
    auto scene = std::make_shared<Scene>();
    std::shared_ptr<Node> group;
    for (int i = 0; i < count; ++i) {
        // True at i = 0, so a group exists before the first sprite is added; perGroup must not be
        // zero. A last group may be short: 380 sprites by 8 give 47 full groups and one of 4.
        if (i % perGroup == 0) {
            group = Node::make();
            group->setPosition({static_cast<double>(i % 7) * 10.0, static_cast<double>(i % 11) * 10.0});
            scene->addChild(group);
        }
        auto sprite = SpriteNode::make(Texture::named("sprite-" + std::to_string(i % 40)), {32, 32});
        sprite->setName("Node-" + std::to_string(i));
        // Rows of 50, the row coming from integer division: sprite 120 is in column 20 of row 2,
        // at x = -60, y = -594.
        sprite->setPosition({static_cast<double>(i % 50) * 12.0 - 300.0, static_cast<double>(i / 50) * 3.0 - 600.0});
        sprite->setZPosition(static_cast<double>(i % 5));
        group->addChild(sprite);
    }
    return scene;
}

/// An egg's life: flung, hovering, falling, fading; long enough never to end while measured.
ActionPtr dropAction() {
    // The visible steps take 0.5 + 3 + 2 + 0.1 = 5.6 s; the closing wait of a million seconds then
    // keeps the sequence running.
    return Action::sequence({Action::moveBy(60, 40, 0.5), Action::wait(3.0), Action::moveToY(-800, 2.0),
                             Action::fadeOut(0.1), Action::wait(1e6)});
}

// Base settings the benchmarks copy and adjust. Birth rate times lifetime gives the steady count,
// here about 150 * 2 = 300 particles.
EmitterSettings rain() {
    EmitterSettings s;
    s.texture = Texture::named("particle-rain");
    s.birthRate = 150;
    s.lifetime = 2;
    s.lifetimeRange = 0.5;
    s.positionRange = {800, 0};
    s.emissionAngle = -1.5708;
    s.emissionAngleRange = 0.1;
    s.speed = 600;
    s.speedRange = 100;
    s.alpha = 0.6;
    s.alphaSpeed = -0.1;
    return s;
}

void BM_TenThousandNodesWithActions(benchmark::State& state) {
    auto scene = sceneWithSprites(10000, 100);
    // Each sprite gets two parallel actions lasting a million seconds, so none finishes and the
    // load stays the same in every measured frame.
    for (const auto& group : scene->children())
        for (const auto& sprite : group->children())
            sprite->runAction(Action::group({Action::moveBy(100, 0, 1e6), Action::fadeAlphaTo(0.5, 1e6)}));
    View view;
    view.presentScene(scene);
    for (auto _ : state) view.advance(kFrame);
    // Turns the result into nodes per second; the 10000 must match the count given to
    // sceneWithSprites.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandNodesWithActions)->Unit(benchmark::kMicrosecond);

void BM_TwoThousandParticles(benchmark::State& state) {
    auto scene = std::make_shared<Scene>();
    Random random(1);
    EmitterSettings s = rain();
    s.birthRate = 1000;
    s.lifetime = 2;
    // With no spread in lifetime the population settles at 1000 * 2 = 2000 particles.
    s.lifetimeRange = 0;
    auto emitter = EmitterNode::make(s);
    emitter->setRandom(&random);
    scene->addChild(emitter);
    emitter->setTargetNode(scene.get());
    View view;
    view.presentScene(scene);
    // The 2.5 s of warm-up must exceed the 2 s lifetime, or the timed loop would include frames
    // with a still growing population.
    for (int i = 0; i < 150; ++i) view.advance(kFrame);  // reach the steady state
    for (auto _ : state) view.advance(kFrame);
    state.counters["particles"] = static_cast<double>(emitter->particles().size());
}
BENCHMARK(BM_TwoThousandParticles)->Unit(benchmark::kMicrosecond);

void BM_DrawList400Nodes(benchmark::State& state) {
    auto scene = sceneWithSprites(400, 8);
    View view;
    view.presentScene(scene);
    DrawList list;
    // The view is not advanced here, so only the draw-list build over an unchanging scene is
    // timed.
    for (auto _ : state) {
        view.buildDrawList(list);
        // Keeps the compiler from discarding a result that the loop never reads.
        benchmark::DoNotOptimize(list.layers.data());
    }
    state.counters["commands"] = static_cast<double>(list.layers[0].commands.size());
}
BENCHMARK(BM_DrawList400Nodes)->Unit(benchmark::kMicrosecond);

/// The busiest level: ~400 nodes, three emitters, a dozen running drops, labels, and a
/// day-loop timer on the scene; one frame = advance + draw-list build.
void BM_BusiestLevelFrame(benchmark::State& state) {
    auto scene = sceneWithSprites(380, 8);
    for (int i = 0; i < 6; ++i) {
        auto label = LabelNode::make("Score " + std::to_string(i));
        scene->addChild(label);
    }
    Random random(2);
    EmitterSettings weather = rain();
    EmitterSettings season = rain();
    season.birthRate = 20;
    season.lifetime = 8;
    season.speed = 60;
    EmitterSettings poof = rain();
    poof.birthRate = 400;
    poof.lifetime = 0.4;
    poof.speed = 100;
    poof.emissionAngleRange = 6.28;
    // The braced list copies the settings, so they must be final by this point. All three emitters
    // draw from the same seeded generator.
    for (const EmitterSettings& s : {weather, season, poof}) {
        auto emitter = EmitterNode::make(s);
        emitter->setRandom(&random);
        scene->addChild(emitter);
        emitter->setTargetNode(scene.get());
    }
    int drops = 0;
    for (const auto& group : scene->children()) {
        if (drops == 12) break;
        // Skips children such as labels that hold no nodes, since front() on an empty list is
        // undefined.
        if (group->children().empty()) continue;
        group->children().front()->runAction(dropAction());
        ++drops;
    }
    // The 12 s timer outlasts the 4 s warm-up, so its empty callback comes due about 480 frames
    // into the measured loop; the long wait keeps the scene's action alive afterwards.
    scene->runAction(Action::sequence({Action::wait(12.0), Action::run([] {}), Action::wait(1e6)}));
    View view;
    view.presentScene(scene);
    for (int i = 0; i < 240; ++i) view.advance(kFrame);  // emitters at their steady state
    DrawList list;
    for (auto _ : state) {
        view.advance(kFrame);
        view.buildDrawList(list);
        benchmark::DoNotOptimize(list.layers.data());
    }
    std::size_t particles = 0;
    // Counts the particles alive after the last measured frame; the kind check is what makes the
    // downcast valid.
    for (const auto& node : scene->children())
        if (node->kind() == NodeKind::Emitter) particles += static_cast<const EmitterNode&>(*node).particles().size();
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["commands"] = static_cast<double>(list.layers[0].commands.size());
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs the benchmarks registered above, so it has to stand outside the
// namespace.
BENCHMARK_MAIN();
