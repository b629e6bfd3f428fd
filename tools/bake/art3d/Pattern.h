#pragma once

#include <cmath>
#include <algorithm>
#include <cstdint>

#include "tools/bake/art3d/Vec.h"

// Deterministic procedural patterns for paint functions: hashed value noise and scattered spots.
namespace nestovo::bake::art3d {

/// A hash of a lattice point to 0…1.
inline double hash01(int x, int y, int z, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      static_cast<std::uint32_t>(z) * 0xcb1ab31fu ^ static_cast<std::uint32_t>(seed) * 0x9e3779b9u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return (h & 0xffffff) / 16777216.0;
}

/// Smooth value noise in 0…1.
inline double valueNoise(Vec3 p, int seed) {
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = s(p.x - fx), ty = s(p.y - fy), tz = s(p.z - fz);
    double c[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) c[i][j][k] = hash01(ix + i, iy + j, iz + k, seed);
    auto l = [](double a, double b, double t) { return a + (b - a) * t; };
    return l(l(l(c[0][0][0], c[1][0][0], tx), l(c[0][1][0], c[1][1][0], tx), ty),
             l(l(c[0][0][1], c[1][0][1], tx), l(c[0][1][1], c[1][1][1], tx), ty), tz);
}

/// Three octaves of value noise, 0…1.
inline double fbm(Vec3 p, int seed) {
    return (valueNoise(p, seed) * 0.57 + valueNoise(p * 2.03, seed + 1) * 0.29 + valueNoise(p * 4.01, seed + 2) * 0.14);
}

/// The nearest of spots scattered in space, one per lattice cell with the given chance.
struct SpotHit {
    double distance = 1e9;  // distance to the spot's centre over its radius: below 1 is inside
    double random = 0;      // a random number that belongs to the spot (for its colour)
};

inline SpotHit spots(Vec3 p, double cell, double radiusMin, double radiusMax, double chance, int seed) {
    const Vec3 q = p * (1.0 / cell);
    const int ix = static_cast<int>(std::floor(q.x)), iy = static_cast<int>(std::floor(q.y)),
              iz = static_cast<int>(std::floor(q.z));
    SpotHit best;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                const int cx = ix + dx, cy = iy + dy, cz = iz + dz;
                if (hash01(cx, cy, cz, seed) > chance) continue;
                const Vec3 centre{cx + hash01(cx, cy, cz, seed + 1), cy + hash01(cx, cy, cz, seed + 2),
                                  cz + hash01(cx, cy, cz, seed + 3)};
                const double r = (radiusMin + (radiusMax - radiusMin) * hash01(cx, cy, cz, seed + 4)) / cell;
                const double d = length(q - centre) / r;
                if (d < best.distance) best = {d, hash01(cx, cy, cz, seed + 5)};
            }
    return best;
}

/// 1 inside a spot, fading to 0 over its soft edge (in units of the radius).
inline double spotMask(const SpotHit& hit, double softness = 0.15) {
    return std::clamp((1.0 - hit.distance) / softness, 0.0, 1.0);
}

/// A smooth step from 0 at edge0 to 1 at edge1.
inline double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace nestovo::bake::art3d
