/*
 * Draws one upright egg per species from a table of colours, marks and proportions. renderEgg
 * finds the row, turns it into a material whose paint function adds the markings, spins an egg
 * outline into a mesh, leans it and renders it. The paint derives from a point's height how near
 * it is to the large end, and most kinds of marks use that to thicken there. The noise seeds come
 * from the table, so a species keeps its pattern from run to run.
 */
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/bake/art3d/Art3D.h"
#include "tools/bake/art3d/Pattern.h"
#include "tools/bake/art3d/Renderer.h"

// Eggs: each species' real egg colour and markings, standing upright with a slight lean.
namespace nestovo::bake::art3d {
namespace {

enum class Marks { None, Scrawls, Dots, Speckles, Wreath, Blotches };

struct EggLook {
    const char* type;
    unsigned ground;  // shell colour
    unsigned mark;    // markings
    // For Speckles 0 means no second colour, but Blotches mixes it in regardless, so a blotched
    // egg has to name one.
    unsigned mark2;   // second marking colour (blotches)
    Marks marks;
    double height;     // in pixels
    double roundness;  // width over height
    double gloss;
};

const EggLook kLooks[] = {
    {"black-bird", 0xbfe0ea, 0x2b1d2e, 0, Marks::Scrawls, 50, 0.72, 0.25},
    {"black-capped-chickadee", 0xfcefe8, 0xb2442a, 0, Marks::Dots, 40, 0.76, 0.15},
    {"jay", 0x86bfa9, 0x6b4a2a, 0, Marks::Speckles, 52, 0.73, 0.2},
    {"cardinal", 0xdadfd2, 0x6e6650, 0x8d8a86, Marks::Speckles, 48, 0.73, 0.15},
    {"flicker", 0xffffff, 0, 0, Marks::None, 50, 0.75, 0.9},
    {"monk-parakeet", 0xf3e4c0, 0, 0, Marks::None, 48, 0.8, 0.12},
    {"pine-warbler", 0xdde8d6, 0x7e4a2c, 0, Marks::Wreath, 44, 0.74, 0.15},
    {"scissor-tailed-flycatcher", 0xf7f0e6, 0x9c4f34, 0xa99ab8, Marks::Blotches, 46, 0.74, 0.15},
    {"purple-finch", 0xc6e8cf, 0x2c2020, 0, Marks::Dots, 44, 0.74, 0.2},
    {"dove", 0xf3f0e8, 0, 0, Marks::None, 52, 0.66, 0.3},
    {"cowbird", 0xf1ece1, 0x6a4228, 0x8a5a3a, Marks::Speckles, 48, 0.76, 0.15},
    {"hummingbird", 0xfdfdf9, 0, 0, Marks::None, 24, 0.64, 0.3},
};

const EggLook& lookFor(std::string_view type) {
    for (const EggLook& look : kLooks)
        if (type == look.type) return look;
    // An egg that fell from a species without its own look would be nobody's egg.
    throw std::invalid_argument("no egg art for species \"" + std::string(type) + "\"");
}

Material eggMaterial(const EggLook& look) {
    const Color ground = hex(look.ground), mark = hex(look.mark), mark2 = hex(look.mark2);
    const Marks marks = look.marks;
    const bool hasMark2 = look.mark2 != 0;
    const double h = look.height;
    // Ties the pattern to the shell colour: the jay's 0x86bfa9 % 977 gives 763. Changing a ground
    // colour therefore also moves the marks.
    const int seed = static_cast<int>(look.ground % 977);
    Material m;
    m.color = ground;
    m.gloss = look.gloss;
    m.shininess = look.gloss > 0.5 ? 60 : 24;
    m.paint = [=](Vec3 p) {
        // 0 at the pointed top, 1 at the large end below.
        const double large = std::clamp(0.5 - p.y / h, 0.0, 1.0);
        Color c = mix(ground, ground * 0.93, fbm(p * 0.25, seed) * 0.6);
        switch (marks) {
            case Marks::None: break;
            case Marks::Scrawls: {
                const double n = fbm({p.x * 0.16, p.y * 0.16, p.z * 0.16}, seed + 1);
                // The scrawls follow the contour where the noise passes 0.5. The smoothstep edges
                // run downward, so n = 0.505 gives full ink and n = 0.55 none.
                const double line = smoothstep(0.035, 0.01, std::abs(n - 0.5));
                const SpotHit hit = spots(p, 4.0, 0.5, 1.1, 0.25 + 0.4 * large, seed + 2);
                c = mix(c, mark, std::max(line * (0.3 + 0.7 * large), spotMask(hit, 0.3)));
                break;
            }
            case Marks::Dots: {
                const SpotHit hit = spots(p, 3.0, 0.45, 0.9, 0.35 + 0.5 * large, seed + 3);
                c = mix(c, mark, spotMask(hit, 0.3));
                break;
            }
            case Marks::Speckles: {
                const SpotHit a = spots(p, 2.6, 0.4, 0.9, 0.55 + 0.3 * large, seed + 4);
                const SpotHit b = spots(p + Vec3{7, 3, 1}, 3.4, 0.5, 1.1, 0.3, seed + 5);
                c = mix(c, mark, spotMask(a, 0.3) * 0.9);
                if (hasMark2) c = mix(c, mark2, spotMask(b, 0.3) * 0.8);
                break;
            }
            case Marks::Wreath: {
                // On the pine-warbler's egg, 44 high, the band starts at y = 2.2 and is full from
                // y = −8.8 down to the bottom.
                const double band = smoothstep(0.45, 0.7, large);
                const SpotHit hit = spots(p, 2.8, 0.5, 1.0, 0.15 + 0.75 * band, seed + 6);
                c = mix(c, mark, spotMask(hit, 0.3));
                break;
            }
            case Marks::Blotches: {
                const SpotHit a = spots(p, 7.0, 1.5, 3.2, 0.5, seed + 7);
                const SpotHit b = spots(p + Vec3{3, 11, 5}, 6.0, 1.2, 2.6, 0.45, seed + 8);
                const double wobble = 0.25 * fbm(p * 0.6, seed + 9);
                // The second colour goes down first so that the main blotches lie over it. Taking
                // noise off the distance makes both outlines ragged.
                c = mix(c, mark2, smoothstep(1.0, 0.85, b.distance - wobble) * 0.7);
                c = mix(c, mark, smoothstep(1.0, 0.85, a.distance - wobble));
                break;
            }
        }
        return Shade{c};
    };
    return m;
}

}  // namespace

bool hasEggArt(std::string_view type) {
    for (const EggLook& look : kLooks)
        if (type == look.type) return true;
    return false;
}

Image renderEgg(std::string_view type) {
    const EggLook& look = lookFor(type);
    Mesh mesh;
    Brush b;
    b.material = mesh.addMaterial(eggMaterial(look));
    const double h = look.height, w = h * look.roundness;
    std::vector<std::pair<double, double>> profile;
    for (int i = 0; i <= 24; ++i) {
        const double t = kPi * i / 24;
        // Fuller toward the bottom, pointed toward the top.
        const double r = (i == 0 || i == 24) ? 0.0 : std::sin(t) * (w / 2) * (1 + 0.13 * std::cos(t));
        // For the jay (height 52, width 37.96) the radius is 17.5 at y = −13 but only 15.4 at y =
        // 13.
        profile.push_back({r, -std::cos(t) * h / 2});
    }
    addLathe(mesh, b, profile, 32);
    // The lean comes after the lathe, so it leaves the stored rest positions upright and the marks
    // can follow the egg's own axis.
    mesh.transform({Mat3::rotateZ(-0.12), {}});
    Camera c;
    c.width = kEggWidth;
    c.height = kEggHeight;
    // The scale is fixed rather than fitted to the mesh, so table heights are pixels and a
    // hummingbird's 24 stays small beside a dove's 52.
    c.scale = 1;
    c.originX = kEggWidth / 2.0;
    c.originY = kEggHeight / 2.0 + 1;
    c.turn = radians(30);
    c.elevation = radians(12);
    c.supersample = 4;
    return render(c, {&mesh});
}

}  // namespace nestovo::bake::art3d
