/*
 * Builds small textured meshes in code and renders one of them as a square picture. renderDecoy
 * turns an index into a builder function, which fills an empty Mesh with painted solids, then fits
 * a camera to the result and renders it. Builders share no state beyond that Mesh: each adds its
 * materials through brushOf, then adds shapes that refer to them by index. The paint functions
 * colour a point by its coordinates, so their thresholds have to match the sizes and offsets of
 * the shapes beside them.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/bake/art3d/Art3D.h"
#include "tools/bake/art3d/Pattern.h"
#include "tools/bake/art3d/Renderer.h"

// Decoys: everyday objects a bird might drop instead of an egg; the last four are egg-like on
// purpose (a golf ball, a lemon, a white pebble, a ping-pong ball) to make the player look twice.
namespace nestovo::bake::art3d {
namespace {

Material plain(Color c, double gloss = 0.2, double shininess = 24) {
    Material m;
    m.color = c;
    m.gloss = gloss;
    m.shininess = shininess;
    return m;
}

Material painted(Color c, double gloss, std::function<Shade(Vec3)> paint) {
    Material m = plain(c, gloss);
    m.paint = std::move(paint);
    return m;
}

// Each call adds one more material, so parts with the same surface reuse one brush and differ only
// through at().
Brush brushOf(Mesh& mesh, Material m) {
    Brush b;
    b.material = mesh.addMaterial(std::move(m));
    return b;
}

void ball(Mesh& mesh) {
    const Color red = hex(0xd8352a), white = hex(0xf7f4ee), blue = hex(0x2d66c3);
    Brush b = brushOf(mesh, painted(red, 0.45, [=](Vec3 p) {
                          if (std::abs(p.y) < 4.5) return Shade{white};
                          return Shade{std::abs(std::atan2(p.z, p.x)) < 0.6 && p.y > 0 ? blue : red};
                      }));
    addEllipsoid(mesh, b.at({0, 0, 0}, Mat3::rotateZ(0.35)), {20, 20, 20}, 28, 18);
}

void sock(Mesh& mesh) {
    const Color base = hex(0x3f7fd0), stripe = hex(0xf3f0e8), toe = hex(0xe2553a);
    Brush b = brushOf(mesh, painted(base, 0.05, [=](Vec3 p) {
                          // |sin(10·angle)| peaks twenty times round the cuff, so the brightness
                          // swings between 0.85 and 1 like knitted ribs.
                          if (p.y > 16)
                              return Shade{stripe * (0.85 + 0.15 * std::abs(std::sin(std::atan2(p.z, p.x) * 10)))};
                          if (p.x > 14 || (p.x < -3 && p.y < -6)) return Shade{toe};
                          // fmod keeps the sign of its dividend, so 100 is added to keep negative
                          // heights positive. At y = 6 the remainder of 106 by 7 is 1, a stripe;
                          // at y = 10 it is 5, plain base.
                          const double band = std::fmod(p.y + 100, 7.0);
                          return Shade{p.y > -4 && band < 2.6 ? stripe : base};
                      }));
    std::vector<Vec3> path{{0, 22, 0}, {0, 10, 0}, {0, 0, 0}, {1, -6, 0}, {5, -10, 0}, {12, -11, 0}, {20, -11, 0}};
    addTube(
        mesh, b, path, [](double t) { return 7.5 - 0.8 * t; }, 18);
    // The tube narrows from 7.5 to 7.5 − 0.8 = 6.7 at its end, and these radii match it, so the
    // toe rounds off without a step.
    addEllipsoid(mesh, b.at({20, -11, 0}), {6.5, 6.7, 6.7}, 14, 8);
    addEllipsoid(mesh, b.at({0, 22, 0}), {7.5, 1.5, 7.5}, 14, 6);
}

void cup(Mesh& mesh) {
    const Color mugC = hex(0x2f8f8a), inside = hex(0xf2efe8), coffee = hex(0x4a2b18);
    Brush b = brushOf(mesh, painted(mugC, 0.4, [=](Vec3 p) {
                          const double r = std::sqrt(p.x * p.x + p.z * p.z);
                          if (r < 12.3 && p.y > 7.5 && p.y < 8.5) return Shade{coffee, 0, 0.6};
                          if (r < 12.6) return Shade{inside};
                          return Shade{mugC};
                      }));
    // The profile climbs the outer wall, crosses the lip and drops to the coffee at y = 8. The
    // point {12.4, 8} is repeated so that wall and coffee get separate normals; with one shared
    // row the corner would shade as a curve.
    addLathe(mesh, b,
             {{0, -12},
              {12.5, -12},
              {14, -10.5},
              {14, 11},
              {13.6, 12.2},
              {12.6, 12.2},
              {12.4, 11},
              {12.4, 8},
              {12.4, 8},
              {0, 8}},
             32);
    // addTorus lays its ring flat in the xz plane, so a quarter turn about x stands the handle
    // upright. It is centred on the outer wall at x = 14, which sinks its inner half into the mug.
    addTorus(mesh, b.at({14, 0, 0}, Mat3::rotateX(kPi / 2)), 6.5, 2.2, 20, 10);
}

void key(Mesh& mesh) {
    const Color brass = hex(0xd9ad4c);
    Brush b = brushOf(mesh, plain(brass, 0.9, 40));
    const Mat3 flat = Mat3::rotateX(kPi / 2);
    addTorus(mesh, b.at({-16, 0, 0}, flat), 8, 3, 24, 10);
    addCylinder(mesh, b.at({-8, 0, 0}, Mat3::rotateZ(-kPi / 2)), 2.4, 0, 30, 12);
    // The three teeth differ in length but all start at y = −0.5 (−4 + 3.5, −3.5 + 3, −3 + 2.5),
    // inside the shaft of radius 2.4, so no gap opens.
    addRoundedBox(mesh, b.at({16, -4, 0}), {2, 3.5, 1.6}, 0.3, 12, 8);
    addRoundedBox(mesh, b.at({10, -3.5, 0}), {1.8, 3, 1.6}, 0.3, 12, 8);
    addRoundedBox(mesh, b.at({4, -3, 0}), {1.6, 2.5, 1.6}, 0.3, 12, 8);
}

void bulb(Mesh& mesh) {
    Brush glass = brushOf(mesh, painted(hex(0xfff4c4), 0.8, [](Vec3 p) { return Shade{hex(0xfff4c4), 0.35, -1}; }));
    std::vector<std::pair<double, double>> profile{{6.5, -6}};
    for (int i = 0; i <= 14; ++i) {
        const double a = -kPi * 0.35 + kPi * 1.35 * i / 14;
        profile.push_back({13 * std::cos(a) * (i == 14 ? 0 : 1), 8 + 13 * std::sin(a)});
    }
    profile.front() = {6.6, -5};
    profile.insert(profile.begin(), {6.6, -7});
    addLathe(mesh, glass, profile, 28);
    Brush base = brushOf(mesh, plain(hex(0xbfc2c6), 0.8, 40));
    addLathe(mesh, base, {{0, -20}, {3, -20}, {4.5, -18.5}, {6.5, -17}, {6.5, -7}, {0, -7}}, 24,
             [](double, double y) { return 1 + 0.06 * std::sin(y * 1.7); });
    Brush tip = brushOf(mesh, plain(hex(0x2a2a2a), 0.3));
    addEllipsoid(mesh, tip.at({0, -20, 0}), {3, 1.4, 3}, 12, 6);
}

void shoe(Mesh& mesh) {
    const Color upper = hex(0xd2403a), white = hex(0xf6f4ef);
    Brush sole = brushOf(mesh, plain(white, 0.1));
    addRoundedBox(mesh, sole.at({1, -8, 0}), {23, 3, 10}, 0.3, 24, 10);
    Brush top = brushOf(mesh, painted(upper, 0.2, [=](Vec3 p) {
                            // Laces across the instep and a white toe cap.
                            if (p.x > 14) return Shade{white};
                            // Adding 40, a multiple of 4, keeps fmod's input positive without
                            // moving the pattern. Within these limits it gives three laces, each
                            // 1.4 wide, starting at x = 0, 4 and 8.
                            if (p.x > -2 && p.x < 12 && std::abs(p.z) < 4 && p.y > 2 && std::fmod(p.x + 40, 4.0) < 1.4)
                                return Shade{white};
                            return Shade{upper};
                        }));
    addEllipsoid(mesh, top.at({6, -3, 0}), {17, 7, 9}, 24, 12);
    addRoundedBox(mesh, top.at({-12, 2, 0}), {10, 9, 8.8}, 0.45, 18, 12);
    Brush hole = brushOf(mesh, plain(hex(0x2a1a1a), 0.0));
    addEllipsoid(mesh, hole.at({-13, 10.6, 0}), {7, 1.4, 6}, 14, 6);
}

void button(Mesh& mesh) {
    const Color c = hex(0xe8a22c);
    Brush b = brushOf(mesh, painted(c, 0.5, [=](Vec3 p) {
                          // The four holes are painted, not cut: a point is dark within 2.5 of
                          // (±4, ±4), and p.y > 0 keeps the back plain.
                          for (double hx : {-4.0, 4.0})
                              for (double hz : {-4.0, 4.0})
                                  if (std::hypot(p.x - hx, p.z - hz) < 2.5 && p.y > 0) return Shade{hex(0x3a2410)};
                          return Shade{c};
                      }));
    addLathe(mesh, b, {{0, -3}, {18, -3}, {19.5, -1.5}, {19.5, 1.5}, {18, 3.0}, {15, 2.0}, {0, 1.2}}, 36);
    // Turned after painting, so the holes stay on its face.
    mesh.transform({Mat3::rotateX(1.05), {}});
}

void die(Mesh& mesh) {
    Brush b = brushOf(mesh, painted(hex(0xf7f5f0), 0.3, [](Vec3 p) {
                          // Pips on each face by which axis the point is farthest along.
                          const double ax = std::abs(p.x), ay = std::abs(p.y), az = std::abs(p.z);
                          double u, v;
                          int face;
                          if (ax >= ay && ax >= az) {
                              u = p.z;
                              v = p.y;
                              face = p.x > 0 ? 3 : 4;
                          } else if (ay >= az) {
                              u = p.x;
                              v = p.z;
                              face = p.y > 0 ? 1 : 6;
                          } else {
                              u = p.x;
                              v = p.y;
                              face = p.z > 0 ? 2 : 5;
                          }
                          // Entry 0 is empty so that the face number indexes the table directly.
                          // The table is static, so it isn't rebuilt for each painted point.
                          static const std::array<std::vector<std::pair<int, int>>, 7> pips = {{
                              {},
                              {{0, 0}},
                              {{-1, -1}, {1, 1}},
                              {{-1, -1}, {0, 0}, {1, 1}},
                              {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}},
                              {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {0, 0}},
                              {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, 0}, {1, 0}},
                          }};
                          // On face 3 the point (14, 7, 6) has u = 6 and v = 7, which is 0.7 from
                          // the pip at (6.5, 6.5), so it is dark.
                          for (const auto& [i, j] : pips[face])
                              if (std::hypot(u - i * 6.5, v - j * 6.5) < (face == 1 ? 3.4 : 2.3))
                                  return Shade{face == 1 ? hex(0xc82020) : hex(0x1a1a1e)};
                          return Shade{hex(0xf7f5f0)};
                      }));
    addRoundedBox(mesh, b, {14, 14, 14}, 0.22, 28, 20);
    mesh.transform({Mat3::rotateY(0.6) * Mat3::rotateX(0.15), {}});
}

void spool(Mesh& mesh) {
    const Color woodC = hex(0xd8b07a), thread = hex(0x8e3aa8);
    Brush w = brushOf(mesh, plain(woodC, 0.1));
    for (double y : {-14.0, 11.0}) addCylinder(mesh, w.at({0, y, 0}), 16, 0, 3, 28);
    Brush t = brushOf(mesh, painted(thread, 0.2, [=](Vec3 p) {
                          // Adding the angle to the height slants the bands like wound thread. A
                          // full turn changes the phase by 2π, so no seam shows where atan2 jumps.
                          return Shade{thread * (0.8 + 0.2 * std::abs(std::sin(p.y * 3.2 + std::atan2(p.z, p.x))))};
                      }));
    addCylinder(mesh, t, 12.5, -11, 11, 28);
    Brush hole = brushOf(mesh, plain(hex(0x3a2a18), 0));
    // The dark core pokes 0.3 past the flanges, which end at ±14, so it is seen at both ends
    // instead of being buried in them.
    addCylinder(mesh, hole, 3, -14.3, 14.3, 12);
}

void spoon(Mesh& mesh) {
    Brush b = brushOf(mesh, plain(hex(0xc9cdd4), 1.0, 50));
    addEllipsoid(mesh, b.at({-14, 0, 0}), {11, 3.5, 8.5}, 24, 10);
    std::vector<Vec3> path;
    for (int i = 0; i <= 8; ++i) path.push_back({-4 + 4.2 * i, 1.0 + 0.08 * i * i, 0});
    addTube(
        mesh, b, path, [](double t) { return 1.6 + 1.2 * t; }, 12);
    // Tipped toward the camera so the bowl shows.
    mesh.transform({Mat3::rotateZ(0.45) * Mat3::rotateX(1.0), {}});
}

void golfBall(Mesh& mesh) {
    Brush b = brushOf(mesh, painted(hex(0xf8f8f6), 0.35, [](Vec3 p) {
                          const SpotHit h = spots(p, 3.0, 1.0, 1.1, 0.9, 1001);
                          return Shade{hex(0xf8f8f6) * (1.0 - 0.16 * spotMask(h, 0.6)), 0, 0.2};
                      }));
    addEllipsoid(mesh, b, {19, 19, 19}, 32, 20);
}

void lemon(Mesh& mesh) {
    Brush b = brushOf(mesh, painted(hex(0xf7dc2e), 0.35, [](Vec3 p) {
                          return Shade{hex(0xf7dc2e) * (0.9 + 0.15 * valueNoise(p * 1.3, 1101))};
                      }));
    std::vector<std::pair<double, double>> profile;
    for (int i = 0; i <= 20; ++i) {
        const double t = kPi * i / 20;
        const double r = std::pow(std::sin(t), 0.8) * 16;
        // The end radii are set to exactly 0 because the sine of a rounded pi isn't quite zero.
        // The 0.8 power fattens the shoulders: a sine of 0.5 becomes 0.57.
        profile.push_back({(i == 0 || i == 20) ? 0.0 : r, -std::cos(t) * 22});
    }
    addLathe(mesh, b, profile, 28);
    for (double end : {-1.0, 1.0})
        addCone(mesh, b.at({0, end * 21.5, 0}, Mat3::rotateX(end > 0 ? 0 : kPi)), 4.0, 1.2, 0, 4.5, 14);
    mesh.transform({Mat3::rotateZ(1.2), {}});
}

void pebble(Mesh& mesh) {
    Brush b = brushOf(mesh, painted(hex(0xe6e2da), 0.08, [](Vec3 p) {
                          const SpotHit h = spots(p, 2.0, 0.3, 0.5, 0.4, 1201);
                          return Shade{mix(hex(0xe6e2da) * (0.92 + 0.12 * fbm(p * 0.2, 1202)), hex(0x9a968e),
                                           spotMask(h, 0.4) * 0.7)};
                      }));
    std::vector<std::pair<double, double>> profile;
    for (int i = 0; i <= 14; ++i) {
        const double t = kPi * i / 14;
        profile.push_back({(i == 0 || i == 14) ? 0.0 : std::sin(t) * 21, -std::cos(t) * 12});
    }
    // The angle is multiplied by whole numbers so that the outline meets itself after a full turn.
    // The two waves together keep the radius within 0.86 to 1.14 of the profile.
    addLathe(mesh, b.at({0, 0, 0}, Mat3::rotateX(0.35)), profile, 28,
             [](double a, double y) { return 1 + 0.09 * std::cos(a * 2 + 0.5) + 0.05 * std::sin(a * 3 + y * 0.2); });
}

void pingPong(Mesh& mesh) {
    Brush b = brushOf(mesh, painted(hex(0xfbfbf9), 0.5, [](Vec3 p) {
                          // A small printed star.
                          const double a = std::atan2(p.y - 4, p.x - 3);
                          const double r = std::hypot(p.x - 3, p.y - 4);
                          // The limit has five peaks round the centre, from 3.2 at the tips down
                          // to 3.2 · 0.1 = 0.32 between them. The test on p.z keeps the star off
                          // the back.
                          if (p.z > 0 && r < 3.2 * (0.55 + 0.45 * std::cos(a * 5))) return Shade{hex(0xe0532a)};
                          return Shade{hex(0xfbfbf9)};
                      }));
    addEllipsoid(mesh, b, {17, 17, 17}, 30, 18);
}

}  // namespace

Image renderDecoy(int index) {
    using Builder = void (*)(Mesh&);
    // One index picks from both tables, so a new decoy needs an entry at the same place in each,
    // with the array sizes and the clamp raised to match.
    static const Builder builders[14] = {ball, sock,  cup,   key,      bulb,  shoe,   button,
                                         die,  spool, spoon, golfBall, lemon, pebble, pingPong};
    // Egg-like decoys keep their true size; the rest fill the square.
    static const double fills[14] = {0.8, 0.86, 0.82, 0.86, 0.86, 0.9, 0.8, 0.74, 0.8, 0.88, 0.66, 0.74, 0.7, 0.58};
    // An index out of range gives no error: −1 draws the ball and 99 the ping-pong ball.
    const int i = std::clamp(index, 0, 13);
    Mesh mesh;
    builders[i](mesh);
    Camera c;
    c.width = kDecoySize;
    c.height = kDecoySize;
    c.turn = radians(-25);
    c.elevation = radians(20);
    c.supersample = 4;
    fitCamera(c, mesh, fills[i]);
    return render(c, {&mesh});
}

}  // namespace nestovo::bake::art3d
