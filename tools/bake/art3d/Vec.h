#pragma once

#include <cmath>

// Small value types for the tower's software renderer: a 3-vector, a colour and a rigid placement.
namespace nestovo::bake::art3d {

inline constexpr double kPi = 3.14159265358979323846;

/// Degrees to radians.
constexpr double radians(double degrees) { return degrees * kPi / 180.0; }

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(double s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
/// Component-wise product.
constexpr Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
/// The unit vector along a; the zero vector stays zero.
inline Vec3 normalize(Vec3 a) {
    const double l = length(a);
    return l > 1e-12 ? a * (1.0 / l) : Vec3{};
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

/// Linear RGB in 0…1 (values above 1 are clamped when written out).
struct Color {
    double r = 0, g = 0, b = 0;
};

constexpr Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
constexpr Color operator*(Color a, double s) { return {a.r * s, a.g * s, a.b * s}; }
constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
constexpr Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
/// The linear colour of an sRGB 0xRRGGBB value (shading and filtering work in linear light).
inline Color hex(unsigned v) {
    auto lin = [](unsigned c) { return std::pow(c / 255.0, 2.2); };
    return {lin((v >> 16) & 0xff), lin((v >> 8) & 0xff), lin(v & 0xff)};
}

/// A 3×3 matrix, rows first.
struct Mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static Mat3 identity() { return {}; }
    /// Turns about the vertical axis; +x goes toward −z for a positive angle.
    static Mat3 rotateY(double a) {
        const double c = std::cos(a), s = std::sin(a);
        return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    }
    static Mat3 rotateX(double a) {
        const double c = std::cos(a), s = std::sin(a);
        return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    }
    /// Turns about the z axis; +x goes toward +y for a positive angle.
    static Mat3 rotateZ(double a) {
        const double c = std::cos(a), s = std::sin(a);
        return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    }
    static Mat3 scale(Vec3 s) { return {{{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}}}; }
    /// A rotation taking +y onto the given direction (the shortest turn).
    static Mat3 alignY(Vec3 dir);
};

constexpr Vec3 operator*(const Mat3& a, Vec3 v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z, a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

constexpr Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

inline Mat3 Mat3::alignY(Vec3 dir) {
    const Vec3 d = normalize(dir);
    const Vec3 y{0, 1, 0};
    const double c = dot(y, d);
    if (c > 0.999999) return identity();
    if (c < -0.999999) return rotateX(kPi);
    // Rodrigues' formula about axis y × d.
    const Vec3 axis = normalize(cross(y, d));
    const double s = std::sqrt(1 - c * c), t = 1 - c;
    const double x = axis.x, yy = axis.y, z = axis.z;
    return {{{t * x * x + c, t * x * yy - s * z, t * x * z + s * yy},
             {t * x * yy + s * z, t * yy * yy + c, t * yy * z - s * x},
             {t * x * z - s * yy, t * yy * z + s * x, t * z * z + c}}};
}

/// A rotation (possibly with uniform scale) followed by a translation.
struct Placement {
    Mat3 rotation;
    Vec3 offset;

    Vec3 apply(Vec3 p) const { return rotation * p + offset; }
    Vec3 applyToNormal(Vec3 n) const { return normalize(rotation * n); }
    /// This placement applied after `inner`.
    Placement after(const Placement& inner) const {
        return {rotation * inner.rotation, rotation * inner.offset + offset};
    }
    static Placement at(Vec3 offset) { return {Mat3::identity(), offset}; }
    static Placement at(Vec3 offset, const Mat3& rotation) { return {rotation, offset}; }
};

}  // namespace nestovo::bake::art3d
