/*
 * Steps emitters directly, without a view, and inspects the particles they hold. Seeded generators
 * make the random draws repeatable, so two emitters can be compared value by value, while settings
 * without ranges allow exact results to be worked out by hand. Reading the particles is itself
 * part of what is tested: the last tests check that how often they are read does not alter them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/EmitterNode.h"
#include "platform/scene/Scene.h"

using namespace nestovo;
using namespace nestovo::scene;

namespace {

// Every range is a full width centred on its base value: a lifetime of 2 with range 1 gives 1.5 to
// 2.5. Several expected bounds and counts below depend on these numbers.
EmitterSettings busySettings() {
    EmitterSettings s;
    s.birthRate = 120;
    s.lifetime = 2;
    s.lifetimeRange = 1;
    s.positionRange = {100, 20};
    s.emissionAngle = std::numbers::pi / 2;
    s.emissionAngleRange = 0.5;
    s.speed = 50;
    s.speedRange = 10;
    s.alpha = 0.8;
    s.alphaRange = 0.2;
    s.scale = 1;
    s.scaleRange = 0.5;
    s.rotationRange = 3;
    return s;
}

void run(EmitterNode& emitter, int frames) {
    for (int i = 0; i < frames; ++i) priv::NodeStepping::advanceSelf(emitter, 1.0 / 60);
}

// Compares with exact equality, since equal seeds and steps must give identical values. Age and
// colour are not compared, so tests that care about them check them separately.
bool sameParticles(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || a[i].lifetime != b[i].lifetime ||
            a[i].alpha != b[i].alpha || a[i].scale != b[i].scale || a[i].rotation != b[i].rotation)
            return false;
    return true;
}

TEST(Emitter, TheSameSeedGivesTheSameParticles) {
    // Each emitter gets its own generator. Sharing one would split a single run of numbers between
    // them, and equal seeds would prove nothing.
    Random first(7), second(7), other(8);
    auto a = EmitterNode::make(busySettings()), b = EmitterNode::make(busySettings()),
         c = EmitterNode::make(busySettings());
    a->setRandom(&first);
    b->setRandom(&second);
    c->setRandom(&other);
    run(*a, 90);
    run(*b, 90);
    run(*c, 90);
    ASSERT_FALSE(a->particles().empty());
    EXPECT_TRUE(sameParticles(a->particles(), b->particles()));
    EXPECT_FALSE(sameParticles(a->particles(), c->particles()));
}

TEST(Emitter, DrawsEveryValueWithinItsRange) {
    Random random(3);
    auto emitter = EmitterNode::make(busySettings());
    emitter->setRandom(&random);
    // 120 births a second for half a second gives the 60 particles expected below.
    priv::NodeStepping::advanceSelf(*emitter, 0.5);  // births only: nothing has moved yet
    ASSERT_EQ(emitter->particles().size(), 60u);
    for (const Particle& p : emitter->particles()) {
        EXPECT_LE(std::abs(p.position.x), 50.0);
        EXPECT_LE(std::abs(p.position.y), 10.0);
        EXPECT_GE(p.lifetime, 1.5);
        EXPECT_LE(p.lifetime, 2.5);
        EXPECT_GE(p.alpha, 0.7);
        EXPECT_LE(p.alpha, 0.9);
        const double speed = std::hypot(p.velocity.x, p.velocity.y);
        EXPECT_GE(speed, 45.0);
        EXPECT_LE(speed, 55.0);
        // The angle is a quarter turn give or take 0.25, so the vertical part of the velocity
        // cannot reach zero.
        EXPECT_GT(p.velocity.y, 0.0);  // emitted upward, ± 0.25 rad
        EXPECT_EQ(p.age, 0.0);
    }
}

TEST(Emitter, ParticlesMoveAgeFadeAndDie) {
    EmitterSettings s;
    s.birthRate = 1;
    s.numParticlesToEmit = 1;
    s.lifetime = 1;
    s.speed = 10;  // along +x
    s.acceleration = {0, -2};
    s.alpha = 1;
    s.alphaSpeed = -0.5;
    s.scaleSpeed = 1;
    s.rotationSpeed = 2;
    s.colorRamp = {{0.0, Color::white()}, {1.0, Color::black()}};
    auto emitter = EmitterNode::make(s);
    priv::NodeStepping::advanceSelf(*emitter, 1.0);  // born
    ASSERT_EQ(emitter->particles().size(), 1u);
    // Half a second gives x = 10 * 0.5 = 5, vertical velocity -2 * 0.5 = -1, alpha 1 - 0.25 = 0.75
    // and rotation 2 * 0.5 = 1. Half the lifetime is also half way along the ramp from white to
    // black, hence 0.5.
    priv::NodeStepping::advanceSelf(*emitter, 0.5);
    const Particle& p = emitter->particles().at(0);
    EXPECT_DOUBLE_EQ(p.position.x, 5.0);
    EXPECT_DOUBLE_EQ(p.velocity.y, -1.0);
    EXPECT_DOUBLE_EQ(p.alpha, 0.75);
    EXPECT_DOUBLE_EQ(p.scale, 1.5);
    EXPECT_DOUBLE_EQ(p.rotation, 1.0);
    EXPECT_DOUBLE_EQ(p.color.r, 0.5);
    // The age now equals the lifetime of 1, and a particle is removed on reaching it, not only
    // after passing it.
    priv::NodeStepping::advanceSelf(*emitter, 0.5);
    EXPECT_TRUE(emitter->particles().empty());
    // The limit counts particles ever emitted, not those alive, so a death does not make room for
    // another birth.
    priv::NodeStepping::advanceSelf(*emitter, 10.0);  // its one particle was emitted
    EXPECT_TRUE(emitter->particles().empty());
}

TEST(Emitter, BirthRateAccumulatesAcrossFramesAndStopsAtTheLimit) {
    EmitterSettings s;
    s.birthRate = 30;  // one every other frame
    s.lifetime = 100;
    auto emitter = EmitterNode::make(s);
    // Each frame earns 30 / 60 = 0.5 of a particle. The fraction has to carry over, or no frame
    // would ever produce one.
    run(*emitter, 60);
    EXPECT_EQ(emitter->particles().size(), 30u);
    emitter->settings().numParticlesToEmit = 40;
    // Another 30 births would be due, but only 10 remain below the new limit of 40. The long
    // lifetime keeps deaths out of the count.
    run(*emitter, 60);
    EXPECT_EQ(emitter->particles().size(), 40u);
    // The reset also clears the emitted total: the limit of 40 had been reached, yet two more
    // frames bring a new particle.
    emitter->resetSimulation();
    EXPECT_TRUE(emitter->particles().empty());
    run(*emitter, 2);
    EXPECT_EQ(emitter->particles().size(), 1u);
}

TEST(Emitter, AWildBirthRateCannotStallAFrame) {
    EmitterSettings s;
    s.birthRate = 1e15;
    s.lifetime = 1;
    auto emitter = EmitterNode::make(s);
    // The rate asks for 1e14 births in this step, so the emitter has to cap them instead of
    // looping through them all.
    priv::NodeStepping::advanceSelf(*emitter, 0.1);
    priv::NodeStepping::advanceSelf(*emitter, 0.1);
    EXPECT_LE(emitter->particles().size(), 10000u);
    EXPECT_GT(emitter->particles().size(), 0u);
}

TEST(Emitter, ParticlesAreBornAtTheEmitterInTheTargetsSpace) {
    auto scene = std::make_shared<Scene>();
    auto world = Node::make();
    world->setPosition({0, 100});
    world->setScale(2);
    auto holder = Node::make();
    holder->setPosition({10, 10});
    holder->setZRotation(std::numbers::pi / 2);
    scene->addChild(world);
    scene->addChild(holder);
    EmitterSettings s;
    s.birthRate = 60;
    s.lifetime = 10;
    s.speed = 4;  // along the emitter's +x
    auto emitter = EmitterNode::make(s);
    emitter->setPosition({5, 0});  // in holder space: scene (10, 15)
    holder->addChild(emitter);
    EXPECT_EQ(emitter->targetNode(), emitter.get());
    emitter->setTargetNode(world.get());
    EXPECT_EQ(emitter->targetNode(), world.get());

    priv::NodeStepping::advanceSelf(*emitter, 1.0 / 60);
    ASSERT_EQ(emitter->particles().size(), 1u);
    const Particle& p = emitter->particles()[0];
    EXPECT_NEAR(p.position.x, 5.0, 1e-9);    // (10 - 0) / 2
    EXPECT_NEAR(p.position.y, -42.5, 1e-9);  // (15 - 100) / 2
    EXPECT_NEAR(p.velocity.x, 0.0, 1e-9);    // the emitter's +x is the scene's +y
    EXPECT_NEAR(p.velocity.y, 2.0, 1e-9);    // in world units (scaled by 2)

    // A born particle lives in the target's space and keeps its own velocity: y goes from -42.5 to
    // -42.5 + 2 * 0.5 = -41.5. The step also brings new births, so index 0 must remain the oldest
    // particle.
    holder->setPosition({400, 400});  // moving the emitter leaves born particles alone
    priv::NodeStepping::advanceSelf(*emitter, 0.5);
    EXPECT_NEAR(emitter->particles()[0].position.x, 5.0, 1e-9);
    EXPECT_NEAR(emitter->particles()[0].position.y, -41.5, 1e-9);

    // The test's own handle has to go first, or the target would outlive its removal from the
    // scene.
    world.reset();
    scene->removeAllChildren();  // a target that is gone falls back to the emitter
    EXPECT_EQ(emitter->targetNode(), emitter.get());
}

}  // namespace

// Particles move only when looked at; looking every step or once at the end must give the same
// particles bit for bit: with uneven steps, a colour ramp, more owed steps than are ever kept,
// and a change of settings half way.
// Lifetimes spread wide, so particles die at the front and in the middle: each step takes out
// exactly those whose age reached their lifetime, keeps the rest in order, and an emitter looked
// at seldom or only at the end holds the same particles.
TEST(Emitter, TheDeadLeaveInOrderHoweverOftenTheParticlesAreLookedAt) {
    // With a base of 2 and a range of 3, lifetimes run from 0.5 to 3.5 seconds, so a younger
    // particle often dies before an older one.
    EmitterSettings s = busySettings();
    s.lifetimeRange = 3;
    // Filled completely before the addresses are handed out, because a growing vector would move
    // its elements.
    std::vector<Random> sources{Random(5), Random(5), Random(5)};
    const std::vector<int> lookEvery = {1, 7, 0};  // 0: only at the end
    std::vector<std::shared_ptr<EmitterNode>> emitters;
    for (std::size_t e = 0; e < lookEvery.size(); ++e) {
        emitters.push_back(EmitterNode::make(s));
        emitters.back()->setRandom(&sources[e]);
    }
    int frontDeaths = 0, middleDeaths = 0;
    for (int i = 0; i < 600; ++i) {
        const double dt = (i % 2 == 0) ? 1.0 / 60 : 0.023;
        // Copies the particles, since the next step changes the emitter's own list.
        const std::vector<Particle> before = emitters[0]->particles();
        for (std::size_t e = 0; e < emitters.size(); ++e) {
            priv::NodeStepping::advanceSelf(*emitters[e], dt);
            if (lookEvery[e] > 0 && i % lookEvery[e] == 0) (void)emitters[e]->particles();
        }
        std::vector<Particle> survivors;
        for (std::size_t k = 0; k < before.size(); ++k) {
            Particle p = before[k];
            p.age += dt;
            if (p.age < p.lifetime)
                survivors.push_back(p);
            else
                ++(survivors.empty() ? frontDeaths : middleDeaths);
        }
        const auto& now = emitters[0]->particles();
        // Survivors come first in their old order, and this step's births follow with age 0, so
        // the list may be longer but not shorter.
        ASSERT_GE(now.size(), survivors.size()) << "step " << i;
        for (std::size_t k = 0; k < survivors.size(); ++k) {
            ASSERT_EQ(now[k].age, survivors[k].age) << "step " << i << ", particle " << k;
            ASSERT_EQ(now[k].lifetime, survivors[k].lifetime) << "step " << i << ", particle " << k;
        }
        for (std::size_t k = survivors.size(); k < now.size(); ++k) EXPECT_EQ(now[k].age, 0.0) << "born this step";
    }
    // Makes sure both kinds of removal really occurred; without them the checks above could pass
    // untested.
    EXPECT_GT(frontDeaths, 50);
    EXPECT_GT(middleDeaths, 50);
    for (std::size_t e = 1; e < emitters.size(); ++e) {
        SCOPED_TRACE(lookEvery[e]);
        const auto& a = emitters[0]->particles();
        const auto& b = emitters[e]->particles();
        ASSERT_TRUE(sameParticles(a, b));
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].age, b[k].age);
    }
}

TEST(Emitter, ParticlesLookedAtLateAreTheSameAsLookedAtEveryStep) {
    EmitterSettings s = busySettings();
    s.lifetime = 40;  // particles outlive the 1024 owed steps kept before old ones are dropped
    s.birthRate = 5;
    s.acceleration = {3, -7};
    s.alphaSpeed = -0.1;
    s.scaleSpeed = 0.05;
    s.rotationSpeed = 1.3;
    s.colorRamp = {{0.0, Color{0, 0, 0, 1}}, {0.4, Color{1, 0.5, 0.25, 1}}, {1.0, Color{0, 0, 1, 0.5}}};
    Random first(11), second(11);
    auto watched = EmitterNode::make(s), unwatched = EmitterNode::make(s);
    watched->setRandom(&first);
    unwatched->setRandom(&second);
    // The three step lengths average about 0.0203 seconds, so the run covers some 61 seconds. At 5
    // births a second and lifetimes near 40, about 200 particles are alive at the end.
    for (int i = 0; i < 3000; ++i) {
        const double dt = (i % 3 == 0) ? 1.0 / 60 : (i % 3 == 1) ? 1.0 / 30 : 0.011;
        priv::NodeStepping::advanceSelf(*watched, dt);
        priv::NodeStepping::advanceSelf(*unwatched, dt);
        (void)watched->particles();
        // The unwatched emitter still owes earlier steps here. Those must use the old acceleration
        // and only later ones the new, or the two would drift apart.
        if (i == 1500) {
            watched->settings().acceleration = {-2, 1};
            unwatched->settings().acceleration = {-2, 1};
        }
    }
    const auto& a = watched->particles();
    const auto& b = unwatched->particles();
    ASSERT_GT(a.size(), 100u);
    EXPECT_TRUE(sameParticles(a, b));
    // A failed comparison above does not stop the test, so the shorter length keeps the indexing
    // in range.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        EXPECT_EQ(a[i].age, b[i].age);
        EXPECT_TRUE(a[i].color.r == b[i].color.r && a[i].color.g == b[i].color.g && a[i].color.b == b[i].color.b &&
                    a[i].color.a == b[i].color.a);
    }
}
