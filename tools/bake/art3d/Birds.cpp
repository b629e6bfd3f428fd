#include "tools/bake/art3d/Birds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/bake/art3d/Pattern.h"

namespace nestovo::bake::art3d {
namespace {

// The nominal bird (before the species' size): feet at the origin, facing +x, y up, +z its right.
const Vec3 kHead{9, 25, 0};
const Vec3 kBody{0, 13, 0};
const Vec3 kTailRoot{-11, 9.5, 0};

enum class Part { Body, Head, Wing, Tail, Crest };

enum class Beak { Thin, Seed, Hooked, Chisel, Dove };
enum class Tail { Short, Long, Forked };

/// A species' build and posture, applied to the nominal bird as a pose: the paint functions keep
/// seeing the nominal bird, so markings stay where they belong however the bird is built.
struct Build {
    Vec3 body{1, 1, 1};    // the body's length, depth and width against the nominal bird
    double tilt = 0.0;     // radians the body is raised at the front: + upright, − level
    double head = 1.0;     // head size against the species' head radius
    double neck = 0.0;     // extra lift of the head (bird units)
    double tailDroop = 0;  // radians the tail hangs below the line of the body
    double beak = 1.0;     // beak length against the beak type's own
    double legs = 1.0;     // leg length against the nominal bird's
};

struct Species {
    std::string type;  // the species' type string in the game's catalogue
    Build build;
    double size = 1.0;
    double headRadius = 8.0;
    Beak beak = Beak::Thin;
    Color beakColor;
    Color legColor;
    Tail tail = Tail::Short;
    double tailLength = 16;
    double crest = 0;  // crest length in head radii (0: none)
    double gloss = 0.15;
    std::function<Color(Part, Vec3)> paint;
};

/// Head-relative position in head radii.
Vec3 headLocal(Vec3 p, double r) { return (p - kHead) * (1.0 / r); }

/// 1 on the underside of the body (belly, breast), 0 on the back, soft between.
double underside(Vec3 p) { return smoothstep(1.5, -1.5, p.y - (12.5 + 0.37 * p.x)); }

/// Bars across a part, one every `spacing` along the bird's length, `width` of a spacing wide.
double bars(Vec3 p, double spacing, double width) {
    const double t = std::fmod(p.x + 1000.0, spacing) / spacing;
    return smoothstep(width * 0.5 + 0.06, width * 0.5, std::abs(t - 0.5));
}

std::vector<Species> makeSpecies() {
    std::vector<Species> all;

    {  // Red-winged blackbird: glossy black, a red shoulder edged in yellow.
        Species s;
        s.type = "black-bird";
        // Sleek: a long, slim body held fairly level, a long pointed beak.
        s.build = {.body = {1.25, 0.78, 0.8}, .tilt = 0.25, .head = 0.9, .neck = 1.2, .tailDroop = 0.1, .beak = 1.3};
        s.size = 1.08;
        s.beak = Beak::Thin;
        s.beakColor = hex(0x1b1b1d);
        s.legColor = hex(0x2a2a2a);
        s.tailLength = 21;
        s.gloss = 0.55;
        const Color black = hex(0x17171b), red = hex(0xe0261c), yellow = hex(0xf3d36a);
        s.paint = [=](Part part, Vec3 p) {
            if (part == Part::Wing) {
                const double shoulder = p.x - 0.55 * (p.y - 15);
                if (shoulder > -2.5 && p.y > 14.0) return red;
                if (shoulder > -4.8 && p.y > 13.0) return yellow;
            }
            return black;
        };
        all.push_back(s);
    }
    {  // Black-capped chickadee: black cap and bib, white cheeks, grey back, buff flanks.
        Species s;
        s.type = "black-capped-chickadee";
        // Small and round, with a big head set close on the body and a tiny beak.
        s.build = {
            .body = {0.82, 0.95, 0.95}, .tilt = 0.12, .head = 1.28, .neck = -1.5, .tailDroop = -0.15, .beak = 0.6};
        s.size = 0.92;
        s.headRadius = 9.0;
        s.beak = Beak::Thin;
        s.beakColor = hex(0x202022);
        s.legColor = hex(0x4a4d55);
        s.tailLength = 20;
        const Color black = hex(0x141416), white = hex(0xf6f4ee), grey = hex(0x8e939b), buff = hex(0xdcc39c),
                    belly = hex(0xf1ebdd), wing = hex(0x6f747c), edge = hex(0xe2e3e4);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: {
                    const Vec3 u = headLocal(p, hr);
                    if (u.y > 0.12 - 0.15 * u.x) return black;
                    if (u.y < -0.3 && u.x > -0.35) return black;
                    if (u.x < -0.55) return grey;
                    return white;
                }
                case Part::Body: {
                    const double under = underside(p);
                    if (p.x > 8 && p.y > 16) return black;  // the bib runs down the throat
                    const Color side = mix(belly, buff, smoothstep(4, 9, std::abs(p.z)) * smoothstep(6, -6, p.x));
                    return mix(grey, side, under);
                }
                case Part::Wing:
                    return mix(wing, edge, smoothstep(11.8, 11.0, p.y) * 0.8 + bars({p.y * 3, 0, 0}, 4, 0.15) * 0.3);
                default: return mix(wing, hex(0x565a61), 0.4);
            }
        };
        all.push_back(s);
    }
    {  // Steller's jay: black head and tall crest, dark blue body, bright barred blue wings and tail.
        Species s;
        s.type = "jay";
        // Big, long-tailed and level, the tall crest swept up behind.
        s.build = {.body = {1.12, 0.92, 0.92}, .tilt = -0.05, .head = 1.0, .neck = 1.0, .tailDroop = -0.2, .beak = 1.1};
        s.size = 1.12;
        s.beak = Beak::Thin;
        s.beakColor = hex(0x151515);
        s.legColor = hex(0x1f1f22);
        s.tailLength = 24;
        s.crest = 2.0;
        s.gloss = 0.3;
        const Color black = hex(0x15161c), dusk = hex(0x1e2a4a), blue = hex(0x2a56b4), bright = hex(0x3f7be0),
                    bar = hex(0x0f1530), brow = hex(0x8fb0ec);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head:
                case Part::Crest: {
                    const Vec3 u = headLocal(p, hr);
                    // Faint pale streaks on the forehead, above the eyes.
                    if (part == Part::Head && std::abs(u.z) > 0.3 && std::abs(u.z) < 0.5 && u.x > 0.45 && u.y > 0.45 &&
                        u.y < 0.7)
                        return brow;
                    return black;
                }
                case Part::Body: return mix(black, mix(blue, dusk, 0.35), smoothstep(10, 4, p.x + (p.y - 13) * 0.3));
                case Part::Wing: return mix(bright, bar, bars(p, 3.2, 0.22) * smoothstep(4, -2, p.x));
                default: return mix(bright, bar, bars(p, 3.2, 0.22));
            }
        };
        all.push_back(s);
    }
    {  // Northern cardinal: red all over, crested, black mask round a thick red beak.
        Species s;
        s.type = "cardinal";
        // Upright and crested, a heavy red seed beak and a long tail held down.
        s.build = {.body = {0.98, 0.95, 0.95}, .tilt = 0.35, .head = 1.0, .neck = 0.5, .tailDroop = 0.35, .beak = 1.0};
        s.size = 1.05;
        s.beak = Beak::Seed;
        s.beakColor = hex(0xf2653a);
        s.legColor = hex(0x9a5a4a);
        s.tailLength = 19;
        s.crest = 1.25;
        const Color red = hex(0xd21e22), deep = hex(0xa4161b), black = hex(0x151012);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: {
                    const Vec3 u = headLocal(p, hr);
                    const double d = length(Vec3{u.x - 0.95, (u.y + 0.15) * 1.1, u.z * 1.2});
                    if (d < 0.62 || (u.y < -0.35 && u.x > 0.3)) return black;
                    return red;
                }
                case Part::Crest: return red;
                case Part::Body: return mix(deep, red, 0.5 + 0.5 * underside(p));
                default: return deep;
            }
        };
        all.push_back(s);
    }
    {  // Mourning dove: soft grey-buff, small head, spotted wings, long pointed tail.
        Species s;
        s.type = "dove";
        // Plump and level, a small head on a short neck, a long pointed tail, short legs.
        s.build = {.body = {1.22, 1.05, 1.12},
                   .tilt = -0.2,
                   .head = 0.82,
                   .neck = -0.5,
                   .tailDroop = -0.25,
                   .beak = 1.0,
                   .legs = 0.75};
        s.size = 1.12;
        s.headRadius = 6.8;
        s.beak = Beak::Dove;
        s.beakColor = hex(0x2a2626);
        s.legColor = hex(0xd07c80);
        s.tail = Tail::Long;
        s.tailLength = 26;
        const Color buff = hex(0xc2ae96), head = hex(0xb9aa98), breast = hex(0xd8bba4), wing = hex(0xa89a88),
                    spot = hex(0x2c2622), tailTip = hex(0xf0ece6), ring = hex(0x8fb3d6);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: {
                    const Vec3 u = headLocal(p, hr);
                    // A pale blue ring round the eye and a dark cheek spot below it.
                    const double eye = length(Vec3{u.x - 0.52, u.y - 0.28, std::abs(u.z) - 0.8});
                    if (eye < 0.34) return ring;
                    return mix(head, breast, smoothstep(0, -0.6, u.y) * 0.7);
                }
                case Part::Body: return mix(buff, breast, underside(p));
                case Part::Wing: {
                    const SpotHit h = spots({p.x, p.y * 1.3, p.z}, 4.2, 0.9, 1.3, 0.55, 303);
                    return mix(wing, spot, spotMask(h, 0.25) * smoothstep(-6, 0, p.x));
                }
                default: {
                    const double t = smoothstep(-30, -40, p.x);
                    return mix(mix(wing, hex(0x7d7367), 0.5), tailTip, t * smoothstep(1.5, 3.0, std::abs(p.z)));
                }
            }
        };
        all.push_back(s);
    }
    {  // Northern flicker: brown barred back, buff spotted belly, black crescent bib, red nape.
        Species s;
        s.type = "flicker";
        // A big woodpecker, perched upright with a long, slightly curved bill.
        s.build = {.body = {1.1, 0.9, 0.9}, .tilt = 0.65, .head = 1.0, .neck = 1.0, .tailDroop = 0.5, .beak = 1.45};
        s.size = 1.15;
        s.beak = Beak::Chisel;
        s.beakColor = hex(0x3a3634);
        s.legColor = hex(0x6b6560);
        s.tailLength = 18;
        const Color brown = hex(0x9a7650), bar = hex(0x1c1714), buff = hex(0xeadbc0), tan = hex(0xd7b690),
                    grey = hex(0x8e8a86), red = hex(0xd4221c), black = hex(0x141210);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: {
                    const Vec3 u = headLocal(p, hr);
                    if (u.x < -0.45 && u.y > -0.25 && u.y < 0.5 && std::abs(u.z) < 0.65) return red;
                    if (u.y > 0.3) return grey;
                    // A black moustache stripe from the beak back.
                    if (u.x > 0.15 && std::abs(u.y + 0.25) < 0.08 && std::abs(u.z) > 0.45) return black;
                    return tan;
                }
                case Part::Body: {
                    const double under = underside(p);
                    const double bib =
                        smoothstep(1.2, 0.6, std::abs(length(Vec3{p.x - 4, (p.y - 20) * 1.1, p.z * 0.6}) - 9.0));
                    if (under > 0.5 && bib > 0.5 && p.x > 4) return black;
                    const SpotHit h = spots(p, 3.2, 0.7, 1.0, 0.7, 501);
                    const Color belly = mix(buff, bar, spotMask(h, 0.3));
                    const Color back = mix(brown, bar, bars(p, 3.4, 0.16) * 0.85);
                    return mix(back, belly, under);
                }
                case Part::Wing: return mix(brown, bar, bars(p, 3.4, 0.16) * 0.85);
                default: return mix(black, brown, 0.15);
            }
        };
        all.push_back(s);
    }
    {  // Monk parakeet: green, grey face and breast, blue flight feathers, hooked beak, long tail.
        Species s;
        s.type = "monk-parakeet";
        // Upright, big-headed, the long pointed tail hanging straight down.
        s.build = {.body = {0.95, 1.02, 1.0}, .tilt = 0.8, .head = 1.08, .neck = 0.5, .tailDroop = 0.55, .beak = 1.0};
        s.size = 1.1;
        s.headRadius = 8.4;
        s.beak = Beak::Hooked;
        s.beakColor = hex(0xeeb57a);
        s.legColor = hex(0x8a8c90);
        s.tail = Tail::Long;
        s.tailLength = 25;
        const Color green = hex(0x5aae3a), dark = hex(0x3f8f2c), grey = hex(0xc3c8c4), scallop = hex(0x9aa19c),
                    belly = hex(0xaad45e), blue = hex(0x3c72c8);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: {
                    const Vec3 u = headLocal(p, hr);
                    if (u.x > -0.1 || u.y < -0.2) return grey;
                    return green;
                }
                case Part::Body: {
                    const double under = underside(p);
                    if (under > 0.5 && p.x > 1) {
                        const double scal = bars({p.y * 1.0, 0, 0}, 2.4, 0.18);
                        return mix(grey, scallop, scal * 0.7);
                    }
                    return mix(green, belly, under);
                }
                case Part::Wing: return mix(green, blue, smoothstep(-5, -9, p.x));
                default: return mix(green, dark, 0.4);
            }
        };
        all.push_back(s);
    }
    {  // Pine warbler: olive back, bright yellow throat and breast, grey wings with white bars.
        Species s;
        s.type = "pine-warbler";
        // Small and slim, level, a fine beak.
        s.build = {.body = {0.95, 0.76, 0.74}, .tilt = 0.2, .head = 0.92, .neck = 0.8, .tailDroop = -0.1, .beak = 0.9};
        s.size = 0.92;
        s.beak = Beak::Thin;
        s.beakColor = hex(0x3a3a36);
        s.legColor = hex(0x5b5650);
        s.tailLength = 18;
        const Color olive = hex(0xa2a23a), yellow = hex(0xf6d92a), white = hex(0xf6f2de), wing = hex(0x6f7276),
                    bar = hex(0xf4f4f0);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: {
                    const Vec3 u = headLocal(p, hr);
                    if (length(Vec3{u.x - 0.52, u.y - 0.28, std::abs(u.z) - 0.8}) < 0.3) return hex(0xf8ec9a);
                    return mix(olive, yellow, smoothstep(0.25, -0.2, u.y) * 0.9 + 0.1);
                }
                case Part::Body: {
                    const double under = underside(p);
                    const Color front = mix(white, yellow, smoothstep(-6, 4, p.x));
                    return mix(olive, front, under);
                }
                case Part::Wing: {
                    const double b = std::abs(p.x - 1.5) < 1.0 || std::abs(p.x + 3.0) < 1.0 ? 1.0 : 0.0;
                    return mix(wing, bar, b * smoothstep(19, 16, p.y));
                }
                default: return wing;
            }
        };
        all.push_back(s);
    }
    {  // Purple finch: raspberry head and breast, streaky back, white belly, conical beak.
        Species s;
        s.type = "purple-finch";
        // Small and stocky, a big head and a stout conical beak, a short notched tail.
        s.build = {.body = {0.85, 1.05, 1.05}, .tilt = 0.55, .head = 1.05, .neck = 0.0, .tailDroop = 0.2, .beak = 1.2};
        s.size = 0.96;
        s.beak = Beak::Seed;
        s.beakColor = hex(0xb8aaa0);
        s.legColor = hex(0x7a6660);
        s.tailLength = 12;
        const Color rasp = hex(0xc23f66), deep = hex(0x8e3550), white = hex(0xf3eaea), wing = hex(0x6e4a4a),
                    edge = hex(0xd89aa8);
        const double hr = s.headRadius;
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: {
                    const Vec3 u = headLocal(p, hr);
                    return mix(rasp, deep, smoothstep(-0.2, -0.6, u.x) * 0.3);
                }
                case Part::Body: {
                    const double under = underside(p);
                    const double streak = smoothstep(0.55, 0.75, valueNoise({p.x * 0.25, p.y * 1.2, p.z * 1.2}, 71));
                    const Color back = mix(mix(rasp, deep, 0.5), hex(0x5e3a3a), streak * 0.6);
                    const Color front = mix(white, rasp, smoothstep(-2, 6, p.x + (p.y - 10) * 0.4));
                    return mix(back, front, under);
                }
                case Part::Wing: return mix(wing, edge, smoothstep(12.5, 11.0, p.y) * 0.7);
                default: return wing;
            }
        };
        all.push_back(s);
    }
    {  // Scissor-tailed flycatcher: pale grey, salmon flanks, dark wings, very long forked tail.
        Species s;
        s.type = "scissor-tailed-flycatcher";
        // Slender and upright, the long forked tail trailing out behind.
        s.build = {.body = {1.05, 0.86, 0.86}, .tilt = 0.38, .head = 1.0, .neck = 1.2, .tailDroop = -0.4, .beak = 0.95};
        s.size = 1.0;
        s.beak = Beak::Thin;
        s.beakColor = hex(0x222224);
        s.legColor = hex(0x2a2a2c);
        s.tail = Tail::Forked;
        s.tailLength = 38;
        const Color grey = hex(0xcdd0d2), white = hex(0xf5f3ee), salmon = hex(0xf29c7c), wing = hex(0x3a3a40),
                    edge = hex(0xb9bcc0), tailBlack = hex(0x1e1e22), tailWhite = hex(0xf2f2f0);
        s.paint = [=](Part part, Vec3 p) {
            switch (part) {
                case Part::Head: return grey;
                case Part::Body: {
                    const double under = underside(p);
                    const Color below = mix(white, salmon, smoothstep(3, 8, std::abs(p.z)) * smoothstep(6, -4, p.x));
                    return mix(grey, below, under);
                }
                case Part::Wing: {
                    if (p.y < 13 && p.x > 0) return salmon;
                    return mix(wing, edge, smoothstep(12.8, 11.8, p.y) * 0.7);
                }
                default: {
                    // Black streamers, white toward their base underneath.
                    const double base = smoothstep(-24, -16, p.x) * smoothstep(9, 6, p.y);
                    return mix(tailBlack, tailWhite, base * 0.9);
                }
            }
        };
        all.push_back(s);
    }
    {  // Brown-headed cowbird: glossy black body, brown head, short thick beak.
        Species s;
        s.type = "cowbird";
        // Stocky and level, a short tail and a short thick beak.
        s.build = {
            .body = {0.98, 1.05, 1.05}, .tilt = -0.05, .head = 1.05, .neck = 0.0, .tailDroop = -0.1, .beak = 0.9};
        s.size = 1.0;
        s.beak = Beak::Seed;
        s.beakColor = hex(0x1d1c1c);
        s.legColor = hex(0x2a2a2a);
        s.tailLength = 13;
        s.gloss = 0.55;
        const Color black = hex(0x141619), sheen = hex(0x1e2a33), brown = hex(0x5e4331);
        s.paint = [=](Part part, Vec3 p) {
            if (part == Part::Head) return brown;
            return mix(black, sheen, smoothstep(-4, 8, p.x) * 0.6);
        };
        all.push_back(s);
    }
    return all;
}

const std::vector<Species>& allSpecies() {
    static const std::vector<Species> all = makeSpecies();
    return all;
}

const Species& speciesFor(std::string_view type) {
    for (const Species& s : allSpecies())
        if (s.type == type) return s;
    // A species the game shows with its own pictures but that has no bird here would otherwise
    // reach the player as some other bird.
    throw std::invalid_argument("no bird art for species \"" + std::string(type) + "\"");
}

Material partMaterial(const Species& s, Part part) {
    Material m;
    m.color = s.paint(part, kBody);
    m.gloss = s.gloss;
    m.shininess = 24;
    const auto& paint = s.paint;
    m.paint = [paint, part](Vec3 p) { return Shade{paint(part, p)}; };
    return m;
}

Placement around(Vec3 pivot, const Mat3& r) { return {r, pivot - r * pivot}; }

}  // namespace

bool hasBirdArt(std::string_view type) {
    for (const Species& s : allSpecies())
        if (s.type == type) return true;
    return false;
}

Mesh buildBird(std::string_view type, const BirdPose& pose) {
    const Species& s = speciesFor(type);
    Mesh mesh;
    const int body = mesh.addMaterial(partMaterial(s, Part::Body));
    const int head = mesh.addMaterial(partMaterial(s, Part::Head));
    const int wing = mesh.addMaterial(partMaterial(s, Part::Wing));
    const int tail = mesh.addMaterial(partMaterial(s, Part::Tail));
    const int crest = mesh.addMaterial(partMaterial(s, Part::Crest));
    Material beakMat;
    beakMat.color = s.beakColor;
    beakMat.gloss = 0.35;
    beakMat.shininess = 30;
    const int beak = mesh.addMaterial(beakMat);
    Material eyeMat;
    eyeMat.color = hex(0x0b0b0d);
    eyeMat.gloss = 1.2;
    eyeMat.shininess = 70;
    eyeMat.rim = 0.2;
    const int eye = mesh.addMaterial(eyeMat);
    Material legMat;
    legMat.color = s.legColor;
    legMat.gloss = 0.1;
    const int leg = mesh.addMaterial(legMat);

    const Build& build = s.build;
    const double crouchDrop = pose.crouch * 3.0;
    const double legLength = 7.5 * build.legs;
    const Placement whole{Mat3::scale({s.size, s.size, s.size}), {0, pose.hop * s.size, 0}};
    const Placement lowered = whole.after(Placement::at({0, legLength - 7.5 - crouchDrop, 0}));
    // The species' build: the body stretched about its middle, then raised at the front about the hips.
    const Vec3 hips{0, 7, 0};
    const Placement bodyShape = around(hips, Mat3::rotateZ(build.tilt)).after(around(kBody, Mat3::scale(build.body)));
    const Placement bodyPose = lowered.after(bodyShape);
    // The head rides on the chest, stays level however the body leans, and has its own size.
    const Vec3 chest{5, 19.5, 0};
    const Vec3 headShift = bodyShape.apply(chest) - chest + Vec3{0, build.neck, 0};
    const Vec3 neck{kHead.x - 2, kHead.y - 4, 0};
    const Placement headPose = lowered.after(Placement::at(headShift))
                                   .after(around(kHead, Mat3::scale({build.head, build.head, build.head})))
                                   .after(around(neck, Mat3::rotateY(pose.headTurn) * Mat3::rotateX(pose.headTilt)));

    Brush b;
    b.pose = bodyPose;

    // Body, neck, head.
    addEllipsoid(mesh, b.with(body).at(kBody, Mat3::rotateZ(0.35)), {14, 10, 9.5}, 22, 14);
    addEllipsoid(mesh, b.with(body).at({5, 19.5, 0}), {7.5, 7.5, 7.2}, 16, 10);
    Brush hb = b;
    hb.pose = headPose;
    const double hr = s.headRadius;
    addEllipsoid(mesh, hb.with(head).at(kHead), {hr, hr * 0.97, hr * 0.95}, 20, 14);

    // Eyes.
    for (double side : {-1.0, 1.0}) {
        const Vec3 dir = normalize({0.52, 0.28, 0.8 * side});
        addEllipsoid(mesh, hb.with(eye).at(kHead + mul(dir, {hr, hr * 0.97, hr * 0.95}) * 0.88),
                     {hr * 0.17, hr * 0.17, hr * 0.17}, 10, 6);
    }

    // Beak.
    const Vec3 beakBase = kHead + Vec3{hr * 0.8, -hr * 0.12, 0};
    switch (s.beak) {
        case Beak::Thin:
            addCone(mesh, hb.with(beak).at(beakBase, Mat3::alignY({1, -0.12, 0})), 2.0, 0, -1, 7.5 * build.beak, 12);
            break;
        case Beak::Dove:
            addCone(mesh, hb.with(beak).at(beakBase, Mat3::alignY({1, -0.2, 0})), 1.4, 0, -1, 5.5 * build.beak, 10);
            break;
        case Beak::Chisel:
            addCone(mesh, hb.with(beak).at(beakBase, Mat3::alignY({1, -0.16, 0})), 2.2, 0, -1, 10.5 * build.beak, 12);
            break;
        case Beak::Seed:
            addCone(mesh, hb.with(beak).at(beakBase + Vec3{-0.5, -0.3, 0}, Mat3::alignY({1, -0.1, 0})), 3.6, 0, -1,
                    7.0 * build.beak, 14);
            break;
        case Beak::Hooked: {
            const Vec3 base = beakBase + Vec3{-0.4, -0.6, 0};
            addEllipsoid(mesh, hb.with(beak).at(base + Vec3{1.6, 0.4, 0}, Mat3::rotateZ(-0.5)), {4.2, 3.4, 3.0}, 14, 8);
            addCone(mesh, hb.with(beak).at(base + Vec3{4.4, -1.6, 0}, Mat3::alignY({0.35, -1, 0})), 1.7, 0, -0.5, 3.6,
                    10);
            break;
        }
    }

    // Crest.
    if (s.crest > 0) {
        // A swept-back tuft: a flattened cone with a rounded tip.
        const Vec3 base = kHead + Vec3{-hr * 0.15, hr * 0.55, 0};
        const Vec3 dir = normalize({-1.0, 1.1, 0});
        const Mat3 shape = Mat3::alignY(dir) * Mat3::scale({1, 1, 0.5});
        addCone(mesh, hb.with(crest).at(base, shape), hr * 0.6, hr * 0.12, 0, hr * s.crest, 14);
        addEllipsoid(mesh, hb.with(crest).at(base + dir * (hr * s.crest), shape), {hr * 0.12, hr * 0.12, hr * 0.12}, 8,
                     5);
    }

    // Wings, hinged at the shoulder.
    for (double side : {-1.0, 1.0}) {
        const Vec3 shoulder{5, 19, 6.5 * side};
        // Raising a wing swings its tip up behind the shoulder and opens it outward.
        Brush wb = b.with(wing);
        wb.pose = bodyPose.after(
            around(shoulder, Mat3::rotateX(-side * 0.9 * pose.wings) * Mat3::rotateZ(-1.5 * pose.wings)));
        addEllipsoid(mesh, wb.at({-3, 15.5, 7.1 * side}, Mat3::rotateZ(0.38) * Mat3::rotateY(side * 0.12)),
                     {13.5, 5.8, 2.1}, 18, 10);
    }

    // Tail, hanging from the body's line by the species' droop.
    Brush tb = b;
    tb.pose = bodyPose.after(around(kTailRoot, Mat3::rotateZ(-build.tailDroop)));
    const Vec3 tailDir = normalize({-1, -0.42, 0});
    const Mat3 tailTurn = Mat3::rotateZ(std::atan2(tailDir.y, tailDir.x) - kPi);
    switch (s.tail) {
        case Tail::Short:
            addEllipsoid(mesh, tb.with(tail).at(kTailRoot + tailDir * (s.tailLength * 0.5), tailTurn),
                         {s.tailLength * 0.55, 1.5, 4.6}, 14, 8);
            break;
        case Tail::Long:
            addEllipsoid(mesh, tb.with(tail).at(kTailRoot + tailDir * (s.tailLength * 0.5), tailTurn),
                         {s.tailLength * 0.55, 1.4, 3.8}, 16, 8);
            break;
        case Tail::Forked: {
            addEllipsoid(mesh, tb.with(tail).at(kTailRoot + tailDir * 6, tailTurn), {8, 1.5, 4.2}, 14, 8);
            const Vec3 flatter = normalize({-1, -0.28, 0});
            for (double side : {-1.0, 1.0}) {
                // The scissors open sideways and a little up and down.
                const Mat3 open = Mat3::rotateY(side * 0.3) * Mat3::rotateZ(side * 0.09);
                const Mat3 spread = open * Mat3::rotateZ(std::atan2(flatter.y, flatter.x) - kPi);
                const Vec3 mid = kTailRoot + Vec3{2, 0, 0} + (open * flatter) * (s.tailLength * 0.5);
                addEllipsoid(mesh, tb.with(tail).at(mid, spread), {s.tailLength * 0.5, 1.4, 2.2}, 14, 6);
            }
            break;
        }
    }

    // Legs and toes stay on the perch when the bird crouches.
    Brush lb = b.with(leg);
    lb.pose = whole;
    for (double side : {-1.0, 1.0}) {
        const double z = 2.8 * side;
        addCylinder(mesh, lb.at({1, 0, z}), 0.9, 0.3, legLength - crouchDrop, 8);
        addEllipsoid(mesh, lb.at({3.6, 0.6, z + 0.4 * side}), {2.9, 0.6, 0.75}, 8, 4);
        addEllipsoid(mesh, lb.at({3.2, 0.6, z - 1.2 * side}, Mat3::rotateY(side * 0.5)), {2.6, 0.6, 0.7}, 8, 4);
        addEllipsoid(mesh, lb.at({-1.4, 0.6, z}), {2.0, 0.6, 0.7}, 8, 4);
    }
    return mesh;
}

}  // namespace nestovo::bake::art3d
