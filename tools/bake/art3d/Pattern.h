#pragma once

#include <algorithm>
#include <cmath>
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
    // Spots are smaller than half a cell, so only the cell and its nearer neighbour on each axis
    // can reach the point.
    const Vec3 q = p * (1.0 / cell);
    const double fx = std::floor(q.x), fy = std::floor(q.y), fz = std::floor(q.z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const int sx = q.x - fx < 0.5 ? -1 : 1, sy = q.y - fy < 0.5 ? -1 : 1, sz = q.z - fz < 0.5 ? -1 : 1;
    SpotHit best;
    for (int i = 0; i < 8; ++i) {
        const int cx = ix + ((i & 1) ? sx : 0), cy = iy + ((i & 2) ? sy : 0), cz = iz + ((i & 4) ? sz : 0);
        if (hash01(cx, cy, cz, seed) > chance) continue;
        const double r = (radiusMin + (radiusMax - radiusMin) * hash01(cx, cy, cz, seed + 4)) / cell;
        // Keep the whole spot inside its cell so the nearer-neighbour search above is exact.
        const double room = std::max(0.0, 1.0 - 2 * r);
        const Vec3 centre{cx + r + room * hash01(cx, cy, cz, seed + 1), cy + r + room * hash01(cx, cy, cz, seed + 2),
                          cz + r + room * hash01(cx, cy, cz, seed + 3)};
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
