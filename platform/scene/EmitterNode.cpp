#include "platform/scene/EmitterNode.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/EngineContext.h"

namespace nestovo::scene {
namespace {

// Bounds that keep a wild particle file (or a huge frame time) from stalling a frame.
constexpr int kMaxBirthsPerStep = 4096;
constexpr std::size_t kMaxLiveParticles = 50000;
// Steps of motion a particle may be owed before all of them are worked out anyway.
constexpr std::size_t kMaxOwedSteps = 8192;

Color colorAt(const std::vector<std::pair<double, Color>>& ramp, double t) {
    if (t <= ramp.front().first) return ramp.front().second;
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        const auto& [t1, c1] = ramp[i];
        if (t > t1) continue;
        const auto& [t0, c0] = ramp[i - 1];
        const double span = t1 - t0;
        const double f = span > 0.0 ? (t - t0) / span : 1.0;
        return {c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f, c0.a + (c1.a - c0.a) * f};
    }
    return ramp.back().second;
}

}  // namespace

std::shared_ptr<EmitterNode> EmitterNode::make(EmitterSettings settings) {
    auto emitter = std::make_shared<EmitterNode>();
    emitter->settings_ = std::move(settings);
    return emitter;
}

Node* EmitterNode::targetNode() const {
    if (auto target = target_.lock()) return target.get();
    return const_cast<EmitterNode*>(this);
}

void EmitterNode::resetSimulation() {
    particles_.clear();
    dead_ = 0;
    owedSteps_.clear();
    birthDebt_ = 0.0;
    emitted_ = 0;
}

void EmitterNode::dropDead() const {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(dead_));
    dead_ = 0;
}

void EmitterNode::catchUp() const {
    dropDead();
    if (owedSteps_.empty()) return;
    const EmitterSettings& s = settings_;
    const bool ramp = !s.colorRamp.empty();
    const std::size_t owed = owedSteps_.size();
    for (Particle& p : particles_) {
        if (p.movedThrough >= owed) continue;
        // Step by step, each with its own time: exactly the sums moving every step would make.
        for (std::size_t k = p.movedThrough; k < owed; ++k) {
            const double dt = owedSteps_[k];
            p.velocity.x += s.acceleration.x * dt;
            p.velocity.y += s.acceleration.y * dt;
            p.position.x += p.velocity.x * dt;
            p.position.y += p.velocity.y * dt;
            p.alpha += s.alphaSpeed * dt;
            p.scale += s.scaleSpeed * dt;
            p.rotation += s.rotationSpeed * dt;
        }
        // The ramp's colour follows the age the particle has now, as its last step set it.
        if (ramp) p.color = colorAt(s.colorRamp, p.lifetime > 0.0 ? p.age / p.lifetime : 1.0);
    }
    for (Particle& p : particles_) p.movedThrough = 0;
    owedSteps_.clear();
}

void EmitterNode::advanceSelf(double dt) {
    if (!(dt > 0.0)) return;
    const EmitterSettings& s = settings_;

    // Age the living and drop the dead, keeping the order; the living are owed this step's move.
    // The dead at the front are only counted, and taken out once they are as many as the living.
    std::size_t first = dead_;
    while (first < particles_.size()) {
        Particle& p = particles_[first];
        p.age += dt;
        if (!(p.age >= p.lifetime)) break;
        ++first;
    }
    dead_ = first;
    if (first < particles_.size()) {
        const auto behind = particles_.begin() + static_cast<std::ptrdiff_t>(first) + 1;
        particles_.erase(std::remove_if(behind, particles_.end(),
                                        [dt](Particle& p) {
                                            p.age += dt;
                                            return p.age >= p.lifetime;
                                        }),
                         particles_.end());
    }
    if (dead_ * 2 >= particles_.size()) dropDead();
    if (particles_.empty()) {
        owedSteps_.clear();
    } else {
        // Steps that even the oldest particle has moved by are no longer owed to anyone.
        if (const std::size_t done = particles_[dead_].movedThrough; done >= 1024) {
            dropDead();
            owedSteps_.erase(owedSteps_.begin(), owedSteps_.begin() + static_cast<std::ptrdiff_t>(done));
            for (Particle& p : particles_) p.movedThrough -= done;
        }
        owedSteps_.push_back(dt);
        // A particle that lives on and on would keep every step owed: move them all now and then.
        if (owedSteps_.size() >= kMaxOwedSteps) catchUp();
    }

    // Births.
    const bool unlimited = s.numParticlesToEmit <= 0;
    if (!unlimited && emitted_ >= s.numParticlesToEmit) return;
    if (!(s.birthRate > 0.0) || !std::isfinite(s.birthRate)) return;
    birthDebt_ += s.birthRate * dt;
    int births = static_cast<int>(std::min(birthDebt_, static_cast<double>(kMaxBirthsPerStep)));
    birthDebt_ -= births;
    if (birthDebt_ >= 1.0) birthDebt_ = 0.0;  // more than a step can hold is dropped, not owed
    if (!unlimited) births = std::min(births, s.numParticlesToEmit - emitted_);
    if (births <= 0) return;

    Random* source = random_;
    if (!source) {
        if (EngineContext* shownBy = engine()) {
            source = &shownBy->random();
        } else {
            if (!ownRandom_) ownRandom_ = std::make_unique<Random>();
            source = ownRandom_.get();
        }
    }
    Random& random = *source;
    auto spread = [&random](double value, double range) { return value + range * (random.unit() - 0.5); };
    Node* target = targetNode();
    // Emitter space to target space; particles live in the target from birth on.
    const Affine toTarget = target == this ? Affine{} : target->transformToScene().inverted() * transformToScene();
    for (int i = 0; i < births; ++i) {
        ++emitted_;
        Particle p;
        const Point local{spread(0.0, s.positionRange.x), spread(0.0, s.positionRange.y)};
        p.position = toTarget.apply(local);
        const double angle = spread(s.emissionAngle, s.emissionAngleRange);
        const double speed = spread(s.speed, s.speedRange);
        const Point v{std::cos(angle) * speed, std::sin(angle) * speed};
        p.velocity = {toTarget.a * v.x + toTarget.c * v.y, toTarget.b * v.x + toTarget.d * v.y};
        p.lifetime = spread(s.lifetime, s.lifetimeRange);
        p.alpha = spread(s.alpha, s.alphaRange);
        p.scale = spread(s.scale, s.scaleRange);
        p.rotation = spread(s.rotation, s.rotationRange);
        p.color = s.colorRamp.empty() ? s.color : s.colorRamp.front().second;
        p.movedThrough = owedSteps_.size();  // born after this step's move
        if (p.lifetime <= 0.0 || particles_.size() - dead_ >= kMaxLiveParticles) continue;
        particles_.push_back(p);
    }
}

}  // namespace nestovo::scene
