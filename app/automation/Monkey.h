#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/Touch.h"

namespace nestovo::app {

class Shell;

/// A soak player: random taps anywhere (now and then on the scene's edge, at the farthest a touch
/// may lie or far beyond it), taps on random named nodes, on eggs and decoys, the curtain, the
/// start label and the journal, short drags both ways and two-finger touches, for a
/// given span of virtual time. It draws from its own random source, seeded from the game's seed,
/// so a soak is repeatable and yet leaves the game's own draws alone. It keeps no history:
/// memory stays flat however long it plays.
class Monkey {
public:
    /// The touch ids the monkey's fingers use.
    static constexpr int kTouchId = 3;
    static constexpr int kSecondTouchId = 4;
    /// Seconds of one frame the monkey plays in.
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    /// The longest soak, in virtual minutes: a year of play, about half an hour of CPU.
    static constexpr double kLongestMinutes = 525600.0;

    /// A monkey that plays `minutes` of virtual time, its draws seeded from `seed`.
    Monkey(std::uint64_t seed, double minutes);

    /// Looks at the frame just advanced and perhaps touches something.
    void afterFrame(Shell& shell);
    /// Whether its minutes are played.
    bool finished() const { return framesPlayed_ >= framesToPlay_; }
    /// Plays its minutes as fast as the CPU allows: advance a frame, touch, and so on.
    void run(Shell& shell);

    /// Touch events delivered so far.
    std::uint64_t events() const { return events_; }
    /// Virtual minutes played so far.
    double minutesPlayed() const { return framesPlayed_ * kFrameSeconds / 60.0; }

private:
    void act(Shell& shell);
    void send(Shell& shell, scene::TouchPhase phase, Point at);
    void tap(Shell& shell, Point at);
    Point anywhere(const scene::Node& scene);
    double edgeCoordinate(double extent);
    bool tapRandomVisible(Shell& shell, const scene::Node& root, bool namedOnly);
    void collectVisible(const scene::Node& node, bool namedOnly);

    Random random_;
    std::uint64_t framesToPlay_ = 0;
    std::uint64_t framesPlayed_ = 0;
    std::uint64_t events_ = 0;
    int restFrames_ = 0;
    int dragStepsLeft_ = 0;
    Point dragAt_;
    Point dragStep_;
    std::vector<const scene::Node*> candidates_;  // reused, cleared for every pick
};

}  // namespace nestovo::app
