#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/Texture.h"

namespace nestovo::scene {

/// Everything a particle file describes (see docs/formats.md). Angles in radians, times in s.
struct EmitterSettings {
    Texture texture;
    Size particleSize{8, 8};
    double birthRate = 10.0;     // particles per second
    int numParticlesToEmit = 0;  // 0: forever
    double lifetime = 1.0, lifetimeRange = 0.0;
    Point positionRange{0, 0};  // full width/height of the spawn box around the emitter
    double emissionAngle = 0.0, emissionAngleRange = 0.0;
    double speed = 0.0, speedRange = 0.0;
    Point acceleration{0, 0};
    double alpha = 1.0, alphaRange = 0.0, alphaSpeed = 0.0;
    double scale = 1.0, scaleRange = 0.0, scaleSpeed = 0.0;
    double rotation = 0.0, rotationRange = 0.0, rotationSpeed = 0.0;
    Color color = Color::white();
    double colorBlendFactor = 1.0;
    /// Optional colour over a particle's life: (key time 0…1, colour), sorted by time.
    std::vector<std::pair<double, Color>> colorRamp;
    BlendMode blendMode = BlendMode::Alpha;
};

/// One live particle, in the target node's space.
struct Particle {
    Point position, velocity;
    double age = 0.0, lifetime = 1.0;
    double alpha = 1.0, scale = 1.0, rotation = 0.0;
    Color color = Color::white();
    /// Engine internal: how many of the emitter's owed steps this particle has already moved by.
    std::size_t movedThrough = 0;
};

/// A particle emitter. Particles are born at the emitter and live in the target node's space
/// (the emitter's own space when no target is set). Its random draws come from an injectable
/// source so runs are deterministic.
///
/// Each step ages the particles at once (their deaths and the births are due then), but their
/// motion, fading, turning and colour are only worked out when someone looks: a headless run
/// never draws them, and most die unseen. Catching up applies the same steps in the same order,
/// so the particles come out bit for bit as if they had moved every step.
class EmitterNode : public Node {
public:
    static std::shared_ptr<EmitterNode> make(EmitterSettings settings = {});

    std::string className() const override { return "SKEmitterNode"; }
    NodeKind kind() const override { return NodeKind::Emitter; }

    const EmitterSettings& settings() const { return settings_; }
    /// For changes: the particles first catch up under the settings they moved by so far.
    EmitterSettings& settings() {
        catchUp();
        return settings_;
    }

    void setTargetNode(Node* target) { target_ = target ? target->weak_from_this() : std::weak_ptr<Node>{}; }
    /// The node whose space the particles live in (this emitter when none is set).
    Node* targetNode() const;

    /// The random source for births; by default that of the engine showing the emitter, and one
    /// of the emitter's own (default seed) while no engine shows it.
    void setRandom(Random* random) { random_ = random; }

    const std::vector<Particle>& particles() const {
        catchUp();
        return particles_;
    }
    void resetSimulation();

protected:
    void advanceSelf(double dt) override;

private:
    /// Moves every particle by the steps it is owed.
    void catchUp() const;
    /// Takes the dead at the front out of `particles_`.
    void dropDead() const;

    EmitterSettings settings_;
    std::weak_ptr<Node> target_;
    Random* random_ = nullptr;
    std::unique_ptr<Random> ownRandom_;  // made only for births while no engine shows the emitter
    mutable std::vector<Particle> particles_;
    /// The oldest die first, mostly: that many at the front of `particles_` are dead, counted
    /// rather than taken out at once, which would move every particle behind them each step.
    mutable std::size_t dead_ = 0;
    /// The time of each step since the particles last caught up; a particle is owed the steps
    /// from its `movedThrough` on.
    mutable std::vector<double> owedSteps_;
    double birthDebt_ = 0.0;
    int emitted_ = 0;
};

}  // namespace nestovo::scene
