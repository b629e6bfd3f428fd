#include "tools/bake/ParticleFiles.h"

#include <numbers>

namespace nestovo::bake {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDown = -kPi / 2;
constexpr double kUp = kPi / 2;

// The whole screen, with a margin so particles drifting sideways come in from outside.
const nlohmann::json kScreenBox = {820, 1400};

nlohmann::json base(const char* texture) {
    return {{"format", "nestovo-particles"}, {"version", 1}, {"texture", texture}};
}

nlohmann::json ramp(std::initializer_list<std::pair<double, const char*>> keys) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [time, colour] : keys) out.push_back({time, colour});
    return out;
}

// Effects that cover the screen are born anywhere on it, fading in from alpha 0 so nothing pops
// into view, and either leave the screen before their life ends or shrink to nothing as it ends.
// Live counts stay near birthRate × lifetime, kept around a hundred per effect.

nlohmann::json poof() {
    auto d = base("particle-feather");
    d.update({{"particleSize", {22, 22}},
              {"birthRate", 600},
              {"numParticlesToEmit", 26},
              {"lifetime", 0.9},
              {"lifetimeRange", 0.4},
              {"positionRange", {24, 24}},
              {"emissionAngle", kUp},
              {"emissionAngleRange", 2 * kPi},
              {"speed", 170},
              {"speedRange", 140},
              {"acceleration", {0, -260}},
              {"alpha", 1.0},
              {"alphaRange", 0.2},
              {"alphaSpeed", -1.1},
              {"scale", 0.9},
              {"scaleRange", 0.6},
              {"scaleSpeed", -0.3},
              {"rotation", 0},
              {"rotationRange", 2 * kPi},
              {"rotationSpeed", 3.0},
              {"color", "#ffffff"},
              {"colorBlendFactor", 1},
              {"colorRamp", ramp({{0, "#ffffff"}, {0.5, "#e8e2d8"}, {1, "#b9b0a2"}})},
              {"blendMode", "alpha"}});
    return d;
}

nlohmann::json winter() {
    auto d = base("particle-snow");
    d.update({{"particleSize", {14, 14}},
              {"birthRate", 4.5},
              {"lifetime", 30},
              {"positionRange", kScreenBox},
              {"emissionAngle", kDown},
              {"emissionAngleRange", 0.5},
              {"speed", 60},
              {"speedRange", 30},
              {"acceleration", {4, -2}},
              {"alpha", 0.0},
              {"alphaSpeed", 1.5},
              {"scale", 0.9},
              {"scaleRange", 0.8},
              {"rotationRange", 2 * kPi},
              {"rotationSpeed", 0.4},
              {"color", "#ffffff"},
              {"colorBlendFactor", 0},
              {"blendMode", "alpha"}});
    return d;
}

nlohmann::json spring() {
    auto d = base("particle-petal");
    d.update({{"particleSize", {18, 18}},
              {"birthRate", 3.5},
              {"lifetime", 30},
              {"positionRange", kScreenBox},
              {"emissionAngle", kDown - 0.3},
              {"emissionAngleRange", 0.6},
              {"speed", 55},
              {"speedRange", 25},
              {"acceleration", {-3, -3}},
              {"alpha", 0.0},
              {"alphaSpeed", 1.2},
              {"scale", 0.9},
              {"scaleRange", 0.5},
              {"rotationRange", 2 * kPi},
              {"rotationSpeed", 1.2},
              {"color", "#ffffff"},
              {"colorBlendFactor", 0},
              {"blendMode", "alpha"}});
    return d;
}

// Warm pollen drifting up through the summer air: drawn over the sky (not added to it, which
// would wash out to white), fading in as they rise and shrinking away before their life ends.
nlohmann::json summer() {
    auto d = base("particle-mote");
    d.update({{"particleSize", {22, 22}},
              {"birthRate", 14},
              {"lifetime", 7},
              {"lifetimeRange", 1},
              {"positionRange", kScreenBox},
              {"emissionAngle", kUp},
              {"emissionAngleRange", 1.2},
              {"speed", 16},
              {"speedRange", 10},
              {"acceleration", {3, 1}},
              {"alpha", 0.0},
              {"alphaSpeed", 0.9},
              {"scale", 1.0},
              {"scaleRange", 0.3},
              {"scaleSpeed", -0.11},
              {"rotationRange", 2 * kPi},
              {"rotationSpeed", 0.3},
              {"color", "#ffc35a"},
              {"colorBlendFactor", 1},
              {"colorRamp", ramp({{0, "#ffd46e"}, {0.5, "#ffa940"}, {1, "#f07f2e"}})},
              {"blendMode", "alpha"}});
    return d;
}

nlohmann::json autumn() {
    auto d = base("particle-leaf");
    d.update({{"particleSize", {26, 26}},
              {"birthRate", 3.5},
              {"lifetime", 30},
              {"positionRange", kScreenBox},
              {"emissionAngle", kDown + 0.25},
              {"emissionAngleRange", 0.7},
              {"speed", 70},
              {"speedRange", 30},
              {"acceleration", {6, -4}},
              {"alpha", 0.0},
              {"alphaSpeed", 1.2},
              {"scale", 0.9},
              {"scaleRange", 0.5},
              {"rotationRange", 2 * kPi},
              {"rotationSpeed", 1.6},
              {"color", "#ffffff"},
              {"colorBlendFactor", 0},
              {"blendMode", "alpha"}});
    return d;
}

// A shower: long streaks (three to a particle) falling fast on a slight slant, tilted to match,
// in a cool slate blue that shows on a bright sky as well as on a dark one.
nlohmann::json rain() {
    auto d = base("particle-drop");
    constexpr double slant = 0.12;  // radians off straight down, toward +x
    d.update({{"particleSize", {44, 80}},
              {"birthRate", 100},
              {"lifetime", 1.3},
              {"positionRange", kScreenBox},
              {"emissionAngle", kDown + slant},
              {"emissionAngleRange", 0.03},
              {"speed", 1350},
              {"speedRange", 200},
              {"alpha", 0.0},
              {"alphaSpeed", 8.0},
              {"scale", 1.0},
              {"scaleRange", 0.35},
              {"rotation", slant},
              {"color", "#5f7f9f"},
              {"colorBlendFactor", 1},
              {"blendMode", "alpha"}});
    return d;
}

// The night's stars are all out at once, coming up as the sky darkens, and live through the night:
// they twinkle by their colour (a dim blue is a faint star on the night sky), then, as dawn comes
// (10 s into the 30 s effect), warm to gold and orange and dwindle before the daylight takes them.
// Drawn over the sky rather than added to it, so their warmth shows on dawn's grey.
nlohmann::json night() {
    auto d = base("particle-star");
    d.update({{"particleSize", {18, 18}},
              {"birthRate", 400},
              {"numParticlesToEmit", 110},
              {"lifetime", 16},
              {"lifetimeRange", 2},
              {"positionRange", kScreenBox},
              {"speed", 0},
              {"alpha", 0.0},
              {"alphaSpeed", 0.35},
              {"scale", 0.75},
              {"scaleRange", 0.5},
              {"scaleSpeed", -0.028},
              {"rotationRange", 2 * kPi},
              {"rotationSpeed", 0.3},
              {"color", "#ffffff"},
              {"colorBlendFactor", 1},
              {"colorRamp", ramp({{0, "#ffffff"},
                                  {0.12, "#aab4d4"},
                                  {0.24, "#ffffff"},
                                  {0.36, "#b4bedc"},
                                  {0.5, "#fff4e0"},
                                  {0.62, "#ffd08a"},
                                  {0.75, "#ffa858"},
                                  {1, "#ff8a40"}})},
              {"blendMode", "alpha"}});
    return d;
}

// One texture per effect: small bats with an orange glow that reads as a spark when tiny.
nlohmann::json halloween() {
    auto d = base("particle-bat");
    d.update({{"particleSize", {34, 34}},
              {"birthRate", 10},
              {"lifetime", 6},
              {"lifetimeRange", 2},
              {"positionRange", kScreenBox},
              {"emissionAngle", kUp},
              {"emissionAngleRange", 2.4},
              {"speed", 55},
              {"speedRange", 40},
              {"acceleration", {0, 6}},
              {"alpha", 0.0},
              {"alphaSpeed", 1.5},
              {"scale", 0.75},
              {"scaleRange", 0.3},
              {"scaleSpeed", -0.1},
              {"rotationRange", 0.5},
              {"rotationSpeed", 0},
              {"color", "#ffffff"},
              {"colorBlendFactor", 0},
              {"blendMode", "alpha"}});
    return d;
}

}  // namespace

std::vector<ParticleFile> particleFiles() {
    return {{"Poof", poof()},     {"Winter", winter()}, {"Spring", spring()}, {"Summer", summer()},
            {"Autumn", autumn()}, {"Rain", rain()},     {"Night", night()},   {"Halloween", halloween()}};
}

}  // namespace nestovo::bake
