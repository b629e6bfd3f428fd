#include "tools/bake/art3d/Perches.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/bake/art3d/Pattern.h"
#include "tools/bake/art3d/Tower.h"

namespace nestovo::bake::art3d {
namespace {

// Local y turned onto +x: for cylinders and lathes lying along the perch.
const Mat3 kAlongX = Mat3::rotateZ(-kPi / 2);

int variantOf(std::string_view family) {
    if (family.size() < 2) return 1;
    const char a = family[family.size() - 2], b = family[family.size() - 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 1;
    return (a - '0') * 10 + (b - '0');
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

Material plain(Color c, double gloss = 0.12) {
    Material m;
    m.color = c;
    m.gloss = gloss;
    return m;
}

/// Wood with a fine grain running along local axis `axis` (0 x, 1 y).
Material wood(Color c, int axis, int seed) {
    Material m = plain(c, 0.08);
    m.paint = [c, axis, seed](Vec3 p) {
        const Vec3 q = axis == 0 ? Vec3{p.x * 0.05, p.y * 0.9, p.z * 0.9} : Vec3{p.x * 0.9, p.y * 0.05, p.z * 0.9};
        const double g = fbm(q, seed);
        return Shade{c * (0.82 + 0.3 * g)};
    };
    return m;
}

/// The pole segment every perch hangs on.
void addPole(Mesh& mesh) {
    Brush b;
    b.material = mesh.addMaterial(wood(hex(0x8c6e52), 1, 3));
    addCylinder(mesh, b, kPoleRadius, -kPoleHalfHeight, kPoleHalfHeight, 18);
    Brush collar;
    collar.material = mesh.addMaterial(plain(hex(0x5d4a3a), 0.2));
    addTorus(mesh, collar.at({0, -12, 0}), kPoleRadius + 0.5, 1.6, 20, 8);
}

/// A wooden dowel from the pole out to `reach` at height y.
void addDowel(Mesh& mesh, double y, double reach, double radius = 3.0) {
    Brush b;
    b.material = mesh.addMaterial(wood(hex(0xa98459), 0, 9));
    addCylinder(mesh, b.at({0, y, 0}, kAlongX), radius, 0, reach, 12);
}

// ---------------------------------------------------------------------------------------------- houses

struct HouseStyle {
    unsigned walls, roof, trim;
    int roofKind;  // 0 gable, 1 steep shingled gable, 2 slanted flat roof, 3 barrel
    bool planks;
};

void buildHouse(Mesh& mesh, int variant) {
    static const HouseStyle styles[] = {
        {0xf2cf6e, 0xb8322a, 0xfaf4e6, 0, false},
        {0x6fa3d8, 0x4a4e5c, 0xffffff, 1, false},
        {0xb98a57, 0x4f8a3c, 0x6e4b2b, 2, true},
        {0xf1eee6, 0x2f8f8a, 0xc96f3b, 3, false},
    };
    const HouseStyle& s = styles[std::clamp(variant, 1, 4) - 1];
    const double x0 = 44, x1 = 106, yFloor = -22, yTop = 7, halfZ = 16;
    const double cx = (x0 + x1) / 2;

    addDowel(mesh, -10, x0 + 2, 3.2);
    Brush walls;
    Material wallMat = plain(hex(s.walls), 0.1);
    if (s.planks) {
        const Color c = hex(s.walls);
        wallMat.paint = [c](Vec3 p) {
            const double plank = std::fmod(std::abs(p.y + 40), 6.0);
            const double seam = plank < 0.6 ? 0.7 : 1.0;
            return Shade{c * (seam * (0.85 + 0.25 * fbm({p.x * 0.06, p.y * 0.6, p.z * 0.6}, 5)))};
        };
    }
    walls.material = mesh.addMaterial(wallMat);
    addRoundedBox(mesh, walls.at({cx, (yFloor + yTop) / 2, 0}), {(x1 - x0) / 2, (yTop - yFloor) / 2, halfZ}, 0.1, 24,
                  14);

    Brush trim;
    trim.material = mesh.addMaterial(plain(hex(s.trim), 0.15));
    addRoundedBox(mesh, trim.at({cx, yFloor - 1.5, 0}), {(x1 - x0) / 2 + 4, 2, halfZ + 3}, 0.2, 16, 8);

    // Round entrances on both long sides, ringed in the trim colour.
    Brush hole;
    Material holeMat = plain(hex(0x22160e), 0.0);
    holeMat.rim = 0;
    hole.material = mesh.addMaterial(holeMat);
    const Mat3 alongZ = Mat3::rotateX(kPi / 2);
    addCylinder(mesh, hole.at({cx, -6, 0}, alongZ), 6.0, -halfZ - 0.6, halfZ + 0.6, 18);
    for (double side : {-1.0, 1.0}) addTorus(mesh, trim.at({cx, -6, side * (halfZ + 0.3)}, alongZ), 6.8, 1.3, 20, 8);

    // Roof.
    Brush roof;
    Material roofMat = plain(hex(s.roof), 0.18);
    if (s.roofKind == 1) {
        const Color c = hex(s.roof);
        roofMat.paint = [c](Vec3 p) {
            const double row = std::fmod(std::abs(p.y * 1.4 + 100), 4.0);
            const double tile =
                std::fmod(std::abs(p.x + (std::fmod(std::abs(p.y * 1.4 + 100), 8.0) < 4 ? 0 : 3) + 200), 6.0);
            const double shade = (row < 0.7 || tile < 0.6) ? 0.6 : 1.0;
            return Shade{c * shade};
        };
    }
    roof.material = mesh.addMaterial(roofMat);
    const double ox0 = x0 - 6, ox1 = x1 + 6;
    const double length = ox1 - ox0, mid = (ox0 + ox1) / 2;
    const Mat3 ridgeAlongX = Mat3::rotateY(kPi / 2);  // local z → +x, local x → −z
    if (s.roofKind == 0 || s.roofKind == 1) {
        const double peak = s.roofKind == 0 ? 22 : 30;
        const double rise = peak - yTop;
        // Gable wall, then two boards.
        addPrism(mesh, walls.at({0, 0, 0}, ridgeAlongX), {{-halfZ, yTop - 1}, {halfZ, yTop - 1}, {0, yTop + rise - 1}},
                 x0 + 0.5, x1 - 0.5);
        const double slope = std::atan2(rise, halfZ);
        const double eave = halfZ + 5;
        const double board = eave / std::cos(slope);
        for (double side : {-1.0, 1.0}) {
            // The board's local z runs down the slope on this side.
            const Mat3 tilt = Mat3::rotateX(side * slope);
            const Vec3 ridge{mid, yTop + rise + 1.2, 0};
            const Vec3 down = tilt * Vec3{0, 0, side};
            addRoundedBox(mesh, roof.at(ridge + down * (board / 2), tilt), {length / 2, 1.8, board / 2 + 0.8}, 0.12, 16,
                          8);
        }
    } else if (s.roofKind == 2) {
        const Mat3 tilt = Mat3::rotateZ(-0.22);
        addPrism(mesh, walls.at({0, 0, 0}, ridgeAlongX),
                 {{-halfZ, yTop - 1}, {halfZ, yTop - 1}, {halfZ, yTop + 4}, {-halfZ, yTop + 4}}, x0 + 0.5, x1 - 0.5);
        addRoundedBox(mesh, roof.at({mid, yTop + 8, 0}, tilt), {length / 2 + 1, 2.4, halfZ + 7}, 0.15, 16, 8);
    } else {
        // A rounded gable under the barrel, kept inside the roof so the two never fight.
        const double r = halfZ + 5;
        std::vector<std::pair<double, double>> arc;
        for (int i = 0; i <= 16; ++i) {
            const double a = kPi * i / 16;
            arc.push_back({(halfZ - 0.5) * std::cos(a), yTop - 2 + (r * 0.85 - 2.5) * std::sin(a)});
        }
        addPrism(mesh, walls.at({0, 0, 0}, ridgeAlongX), arc, x0 + 0.5, x1 - 0.5, 30);
        std::vector<std::pair<double, double>> shell;
        for (int i = 0; i <= 16; ++i) {
            const double a = kPi * i / 16;
            shell.push_back({r * std::cos(a), yTop - 2 + r * 0.85 * std::sin(a)});
        }
        addPrism(mesh, roof.at({0, 0, 0}, ridgeAlongX), shell, ox0, ox1, 30);
    }

    // The perch peg the bird stands on.
    Brush peg;
    peg.material = mesh.addMaterial(wood(hex(0xa07a50), 0, 11));
    addCylinder(mesh, peg.at({x1 - 4, kBirdStand.y - 3, 0}, kAlongX), 3.0, 0, kBirdStand.x + 14 - x1, 12);
}

// ---------------------------------------------------------------------------------------------- logs

struct LogStyle {
    unsigned bark, dark, wood;
    double radius, length;
    int kind;  // 0 furrowed, 1 birch, 2 mossy, 3 smooth driftwood
};

void buildLog(Mesh& mesh, int variant) {
    static const LogStyle styles[] = {
        {0x6b4a2f, 0x3e2a1a, 0xe3c18f, 13, 146, 0},
        {0xeeeae0, 0x2a2624, 0xf0dcb0, 11, 138, 1},
        {0x7a3f28, 0x40200f, 0xd99a6a, 15, 150, 2},
        {0x9c968a, 0x6d675e, 0xcfc3ab, 12, 140, 3},
    };
    const LogStyle& s = styles[std::clamp(variant, 1, 4) - 1];
    const Color bark = hex(s.bark), dark = hex(s.dark), woodC = hex(s.wood);
    const double r = s.radius, len = s.length;
    const int kind = s.kind;
    Material m = plain(bark, kind == 3 ? 0.18 : 0.06);
    m.paint = [=](Vec3 p) {
        const double ang = std::atan2(p.z, p.y - (kBirdStand.y - r));
        const double radial = std::sqrt(p.z * p.z + (p.y - (kBirdStand.y - r)) * (p.y - (kBirdStand.y - r)));
        if (p.x > len - 0.3 && radial < r * 0.93) {
            // The cut end: growth rings round the heart.
            const double wobble = 0.6 * fbm({p.y * 0.3, p.z * 0.3, 1}, 7);
            const double ring = 0.5 + 0.5 * std::cos((radial + wobble * 3) * 2.2);
            Color c = mix(woodC, woodC * 0.72, ring * 0.6);
            if (radial > r * 0.82) c = woodC * 0.7;
            return Shade{c, 0, 0.05};
        }
        if (p.x > len - 0.3) return Shade{dark};
        const Vec3 q{p.x * 0.04, std::cos(ang) * 1.6, std::sin(ang) * 1.6};
        const double n = fbm(q * 2.0, 21);
        switch (kind) {
            case 1: {
                // Birch: pale with short dark dashes across the trunk.
                const double dash = valueNoise({p.x * 0.35, ang * 2.0, 3}, 31);
                const double streak =
                    smoothstep(0.7, 0.78, dash) * smoothstep(0.3, 0.6, valueNoise({p.x * 0.05, ang * 0.8, 9}, 32));
                return Shade{mix(bark * (0.9 + 0.15 * n), dark, streak)};
            }
            case 2: {
                const double furrow = std::pow(std::abs(std::sin(ang * 7 + n * 4)), 3.0);
                Color c = mix(bark, dark, furrow * 0.7);
                const double moss =
                    smoothstep(0.55, 0.7, std::cos(ang) * 0.6 + fbm({p.x * 0.08, p.z * 0.2, 0}, 41) * 0.7);
                return Shade{mix(c, hex(0x5f8a2e), moss * 0.9)};
            }
            case 3: {
                const double grain = 0.5 + 0.5 * std::sin(ang * 3 + p.x * 0.05 + n * 6);
                return Shade{mix(bark, dark, grain * 0.45)};
            }
            default: {
                const double furrow = std::pow(std::abs(std::sin(ang * 9 + n * 5)), 4.0);
                return Shade{mix(bark * (0.9 + 0.2 * n), dark, furrow * 0.85)};
            }
        }
    };
    Brush b;
    b.material = mesh.addMaterial(m);
    std::vector<std::pair<double, double>> profile{{0, 0}, {r * 0.92, 0}, {r * 0.92, 0}};
    for (int i = 0; i <= 10; ++i) profile.push_back({r, len * i / 10});
    profile.push_back({r, len});
    profile.push_back({r * 0.93, len + 0.0});
    profile.push_back({r * 0.93, len});
    profile.push_back({0, len});
    const int seed = variant * 13;
    addLathe(mesh, b.at({0, kBirdStand.y - r, 0}, kAlongX), profile, 22, [seed, len](double a, double y) {
        if (y >= len - 0.01) return 1.0;
        return 0.95 + 0.08 * valueNoise({std::cos(a) * 1.5, y * 0.05, std::sin(a) * 1.5}, seed);
    });
    if (kind == 3 || kind == 0) {
        // A broken-off branch stub.
        Brush stub = b;
        addCone(mesh, stub.at({len * 0.55, kBirdStand.y - r + 2, -r * 0.6}, Mat3::rotateX(-0.9)), r * 0.35, r * 0.25, 0,
                r + 5, 10);
    }
}

// ---------------------------------------------------------------------------------------------- cheese

void buildCheese(Mesh& mesh, int variant) {
    struct Style {
        unsigned body;
        unsigned rind;
        double holeMin, holeMax, chance;
        bool wax;
    };
    static const Style styles[] = {
        {0xf4d66e, 0xe8c25a, 3.0, 6.5, 0.55, false},
        {0xee9a2e, 0xd9822a, 2.0, 3.6, 0.35, false},
        {0xf0c65a, 0xc3262b, 2.5, 5.0, 0.4, true},
    };
    const Style& s = styles[std::clamp(variant, 1, 3) - 1];
    const double reach = 146, half = radians(variant == 2 ? 12 : 10), bottom = -22, top = kBirdStand.y;
    const Color body = hex(s.body), rind = hex(s.rind);
    const Style st = s;
    Material m = plain(body, 0.12);
    m.paint = [=](Vec3 p) {
        const double radial = std::sqrt(p.x * p.x + p.z * p.z);
        if (radial > reach - (st.wax ? 3.0 : 1.5)) return Shade{rind, 0, st.wax ? 0.4 : 0.08};
        const SpotHit h = spots(p, 11.0, st.holeMin, st.holeMax, st.chance, 17 + variant);
        const double inside = spotMask(h, 0.12);
        if (inside <= 0) return Shade{body};
        // A hole: shadowed at its upper rim, lit at its lower rim.
        const double depth = 0.35 + 0.4 * smoothstep(0.0, 1.0, h.distance);
        return Shade{mix(body, body * depth, inside), 0, 0.0};
    };
    Brush b;
    b.material = mesh.addMaterial(m);
    std::vector<std::pair<double, double>> poly{{5, 0}};
    for (int i = 0; i <= 10; ++i) {
        const double a = -half + 2 * half * i / 10;
        poly.push_back({reach * std::cos(a), reach * std::sin(a)});
    }
    // Lay the wedge flat: the polygon's plane becomes horizontal, extruded upward.
    addPrism(mesh, b.at({0, 0, 0}, Mat3::rotateX(-kPi / 2)), poly, bottom, top, 8);
}

// ---------------------------------------------------------------------------------------------- melons

void buildMelon(Mesh& mesh, int variant) {
    struct Style {
        unsigned flesh, pale, rind, stripe, seed;
        bool centreSeeds, netted;
    };
    static const Style styles[] = {
        {0xec3f4c, 0xe9f5cf, 0x2f7d36, 0x1a5221, 0x1a1410, false, false},
        {0xf7a04c, 0xf5d9a0, 0xc7b283, 0x8f7d55, 0xf2e2b8, true, true},
        {0xc9e79a, 0xeaf3c8, 0xe4e0a2, 0xc6c27c, 0xf3ecc8, true, false},
    };
    const Style& s = styles[std::clamp(variant, 1, 3) - 1];
    const double cx = 80, top = kBirdStand.y, rx = 68, ry = 30, halfZ = 7;
    const Color flesh = hex(s.flesh), pale = hex(s.pale), rind = hex(s.rind), stripe = hex(s.stripe),
                seed = hex(s.seed);
    const Style st = s;
    Material m = plain(flesh, 0.22);
    m.shininess = 30;
    m.paint = [=](Vec3 p) {
        const double ex = (p.x - cx) / rx, ey = (p.y - top) / ry;
        const double e = std::sqrt(ex * ex + ey * ey);
        if (e > 0.9) {
            if (st.netted) {
                const double net = fbm({p.x * 0.5, p.y * 0.5, p.z * 0.5}, 61);
                return Shade{mix(rind, stripe, smoothstep(0.45, 0.6, net)), 0, 0.05};
            }
            const double band = std::sin(std::atan2(ey, ex) * 22 + 2 * fbm({p.x * 0.1, p.y * 0.1, p.z}, 5));
            return Shade{mix(rind, stripe, smoothstep(-0.2, 0.4, band)), 0, 0.15};
        }
        if (e > 0.82) return Shade{pale};
        Color c = mix(flesh, flesh * 1.15, fbm({p.x * 0.2, p.y * 0.2, p.z * 0.2}, 63) - 0.4);
        if (!st.centreSeeds) {
            if (e > 0.35 && e < 0.72) {
                const SpotHit h = spots({p.x, p.y * 1.6, p.z}, 9.0, 1.2, 1.6, 0.45, 71);
                c = mix(c, seed, spotMask(h, 0.2));
            }
        } else if (e < 0.35) {
            const SpotHit h = spots({p.x * 0.7, p.y * 1.4, p.z}, 4.0, 0.9, 1.3, 0.6, 73);
            c = mix(c, seed, spotMask(h, 0.2) * 0.9);
        }
        return Shade{c};
    };
    Brush b;
    b.material = mesh.addMaterial(m);
    std::vector<std::pair<double, double>> poly;
    for (int i = 0; i <= 24; ++i) {
        const double a = kPi + kPi * i / 24;  // lower half of the ellipse
        poly.push_back({cx + rx * std::cos(a), top + ry * std::sin(a)});
    }
    addPrism(mesh, b, poly, -halfZ, halfZ, 20);
    addDowel(mesh, top - 10, cx - rx + 4, 2.6);
}

// ---------------------------------------------------------------------------------------------- cactus

void buildCactus(Mesh& mesh) {
    const Color green = hex(0x3f8f4a), dark = hex(0x2a6635), spine = hex(0xf3edc9);
    Material m = plain(green, 0.15);
    m.paint = [=](Vec3 p) {
        const SpotHit h = spots(p, 5.0, 0.55, 0.8, 0.55, 91);
        const double n = fbm(p * 0.15, 93);
        return Shade{mix(mix(green, dark, n * 0.6), spine, spotMask(h, 0.3))};
    };
    Brush b;
    b.material = mesh.addMaterial(m);
    auto ribs = [](double a) { return 0.9 + 0.1 * std::pow(std::abs(std::cos(a * 4)), 0.7); };
    const double armY = -20, r = 10, elbowX = 110, elbowR = 16;
    std::vector<Vec3> path{{0, armY, 0}, {30, armY, 0}, {60, armY, 0}, {90, armY, 0}};
    for (int i = 0; i <= 8; ++i) {
        const double a = -kPi / 2 + (kPi / 2) * i / 8;
        path.push_back({elbowX + elbowR * std::cos(a), armY + elbowR + elbowR * std::sin(a), 0});
    }
    const double topCentre = kBirdStand.y - r;
    path.push_back({kBirdStand.x, topCentre, 0});
    addTube(
        mesh, b, path, [r](double) { return r; }, 24, ribs);
    addEllipsoid(mesh, b.at({kBirdStand.x, topCentre, 0}), {r * 0.98, r, r * 0.98}, 24, 12);
    // A smaller arm turning up halfway along, with a flower on top.
    std::vector<Vec3> arm{{58, armY, -2}, {60, armY + 6, -4}, {60, armY + 20, -4}, {60, armY + 34, -4}};
    addTube(
        mesh, b, arm, [](double) { return 7.0; }, 18, ribs);
    addEllipsoid(mesh, b.at({60, armY + 34, -4}), {6.9, 7, 6.9}, 16, 8);
    Brush petal;
    petal.material = mesh.addMaterial(plain(hex(0xf06aa8), 0.1));
    for (int i = 0; i < 6; ++i) {
        const double a = 2 * kPi * i / 6;
        addEllipsoid(mesh, petal.at({60 + 3.2 * std::cos(a), armY + 41.5, -4 + 3.2 * std::sin(a)}, Mat3::rotateY(-a)),
                     {3.6, 1.4, 2.0}, 10, 6);
    }
    Brush heart;
    heart.material = mesh.addMaterial(plain(hex(0xffd24a), 0.1));
    addEllipsoid(mesh, heart.at({60, armY + 42.5, -4}), {1.8, 1.2, 1.8}, 10, 6);
}

// ---------------------------------------------------------------------------------------------- donuts

void buildDonut(Mesh& mesh, int variant) {
    struct Style {
        unsigned icing;
        bool sprinkles;
        unsigned drizzle;
    };
    static const Style styles[] = {
        {0xf58fb6, false, 0xffffff},
        {0x5a311d, false, 0x000000},
        {0xf7efe2, true, 0x000000},
    };
    const Style& s = styles[std::clamp(variant, 1, 3) - 1];
    const double cx = 101, cy = kBirdStand.y - 9, major = 26, minor = 10;
    const Color dough = hex(0xd28f4b), band = hex(0xf2cf8f), icing = hex(s.icing), drizzle = hex(s.drizzle);
    const Style st = s;
    static const Color sprinkleColors[] = {hex(0xe8403c), hex(0x3d7be0), hex(0xf6d02f),
                                           hex(0x49b55c), hex(0xf07ac0), hex(0xffffff)};
    Material m = plain(dough, 0.1);
    m.paint = [=](Vec3 p) {
        const double a = std::atan2(p.z, p.x - cx);
        const double edge = cy + 1.0 + 1.6 * std::sin(a * 7) + 1.0 * std::sin(a * 13 + 1);
        if (p.y > edge) {
            Color c = icing;
            if (st.sprinkles) {
                const SpotHit h = spots(p, 5.0, 1.1, 1.4, 0.6, 101);
                if (h.distance < 1.0) c = sprinkleColors[static_cast<int>(h.random * 6) % 6];
            } else if (st.drizzle != 0) {
                const double line = std::abs(std::sin(a * 5 + (p.y - cy) * 0.3 + std::cos(a * 3) * 1.5));
                if (line < 0.12 && p.y > cy + 4) c = drizzle;
            }
            return Shade{c, 0, 0.45};
        }
        const double equator = std::abs(p.y - cy + 0.5);
        return Shade{mix(band, dough, smoothstep(0.5, 4.0, equator)), 0, 0.05};
    };
    Material icingMat = m;
    icingMat.shininess = 28;
    Brush b;
    b.material = mesh.addMaterial(icingMat);
    addTorus(mesh, b.at({cx, cy, 0}), major, minor, 40, 16, [](double) { return 0.9; });
    addDowel(mesh, cy, cx, 2.8);
}

// ---------------------------------------------------------------------------------------------- pumpkins

void buildPumpkin(Mesh& mesh, int variant) {
    // Squat and wide, a tall carved lantern, a round white one.
    const double cx = variant == 2 ? 116 : 112;
    const double rx = variant == 1 ? 30 : (variant == 2 ? 24 : 27);
    const double ry = variant == 1 ? 15 : (variant == 2 ? 22 : 19);
    const double cy = kBirdStand.y - ry + 1;
    const Color skin = hex(variant == 3 ? 0xeee7d6 : (variant == 2 ? 0xd9560c : 0xf29a2e));
    const Color groove = hex(variant == 3 ? 0xcfc4a6 : 0xb4500e);
    const bool lantern = variant == 2;
    const Color glow = hex(0xffd34d);
    Material m = plain(skin, 0.2);
    m.paint = [=](Vec3 p) {
        const Vec3 q = p - Vec3{cx, cy, 0};
        const double a = std::atan2(q.z, q.x);
        const double rib = std::pow(std::abs(std::cos(a * 5)), 0.5);
        Color c = mix(groove, skin, 0.35 + 0.65 * rib);
        if (lantern && std::abs(q.z) > 6) {
            // A carved face on both sides, glowing from within.
            const double u = q.x / rx, v = q.y / ry;
            auto tri = [&](double tx, double ty, double size) {
                const double du = (u - tx) / size, dv = (v - ty) / size;
                return dv > -0.5 && dv < 0.5 && std::abs(du) < (0.5 - dv) * 0.7;
            };
            const bool eye = tri(-0.3, 0.25, 0.3) || tri(0.3, 0.25, 0.3);
            const bool nose = tri(0, -0.02, 0.18);
            const double mouthTop = -0.25 - 0.08 * std::cos(u * 9);
            const bool mouth = std::abs(u) < 0.55 && v < mouthTop && v > -0.55 + 0.35 * u * u + 0.0 * mouthTop;
            if (eye || nose || mouth) return Shade{glow, 0.85, 0};
        }
        return Shade{c};
    };
    Brush b;
    b.material = mesh.addMaterial(m);
    std::vector<std::pair<double, double>> profile;
    for (int i = 0; i <= 16; ++i) {
        const double t = kPi * i / 16;
        double y = -std::cos(t) * ry;
        double r = std::sin(t) * rx;
        if (i >= 14) y -= (i - 13) * 1.2;  // a dimple round the stem
        if (i == 0 || i == 16) r = 0;
        profile.push_back({r, y});
    }
    profile.back().second = ry - 5.5;
    addLathe(mesh, b.at({cx, cy, 0}), profile, 40,
             [](double a, double) { return 0.93 + 0.07 * std::pow(std::abs(std::cos(a * 5)), 0.5); });
    Brush stem;
    stem.material = mesh.addMaterial(plain(hex(variant == 3 ? 0x6f7d3e : 0x5b5a2a), 0.1));
    addTube(
        mesh, stem, {{cx - 2, cy + ry - 6, -6}, {cx - 3, cy + ry + 1, -6.5}, {cx - 6, cy + ry + 6, -7}},
        [](double t) { return 3.2 - 0.8 * t; }, 10, [](double a) { return 0.85 + 0.15 * std::abs(std::cos(a * 3)); });
    addDowel(mesh, cy, cx - rx + 6, 3.0);
}

}  // namespace

Mesh buildPerch(std::string_view family) {
    Mesh mesh;
    addPole(mesh);
    const int v = variantOf(family);
    if (startsWith(family, "house"))
        buildHouse(mesh, v);
    else if (startsWith(family, "log"))
        buildLog(mesh, v);
    else if (startsWith(family, "cheese"))
        buildCheese(mesh, v);
    else if (startsWith(family, "melon"))
        buildMelon(mesh, v);
    else if (startsWith(family, "cactus"))
        buildCactus(mesh);
    else if (startsWith(family, "donut"))
        buildDonut(mesh, v);
    else if (startsWith(family, "pumpkin"))
        buildPumpkin(mesh, v);
    else
        buildLog(mesh, 1);
    return mesh;
}

}  // namespace nestovo::bake::art3d
