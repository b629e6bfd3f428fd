#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "tools/bake/art3d/Vec.h"

// Triangle meshes for the tower's renderer and the primitives they are built from.
namespace nestovo::bake::art3d {

/// What a surface looks like at one point: its colour, how much it glows (ignores light) and how
/// glossy it is (negative: the material's own gloss).
struct Shade {
    Color color;
    double glow = 0;
    double gloss = -1;
};

/// A surface material. `paint`, when set, colours the surface by the point's position in the part's
/// rest space, so markings (speckles, bars, icing) stay on the part however it is posed or turned.
struct Material {
    Color color;
    double gloss = 0.15;    // strength of the soft highlight
    double shininess = 20;  // its tightness
    double rim = 1.0;       // strength of the rim light
    std::function<Shade(Vec3)> paint;

    Shade shadeAt(Vec3 restPosition) const { return paint ? paint(restPosition) : Shade{color}; }
};

struct Vertex {
    Vec3 position;  // object space
    Vec3 normal;    // object space, unit
    Vec3 rest;      // the part's rest space: what paint functions see
};

struct Triangle {
    int a, b, c;
    int material;
};

/// A triangle soup with per-vertex normals, wound counter-clockwise seen from outside.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Material> materials;

    /// Adds a material and returns its index.
    int addMaterial(Material m) {
        materials.push_back(std::move(m));
        return static_cast<int>(materials.size()) - 1;
    }
    /// Appends another mesh (its materials too).
    void append(const Mesh& other);
    /// Moves every vertex (not the rest positions) by a placement.
    void transform(const Placement& p);
};

/// Where a primitive goes: `place` puts its local shape into the part's rest space (what paint
/// functions see), `pose` then moves the rest space into the object (a flapping wing, a turned head).
struct Brush {
    int material = 0;
    Placement place;
    Placement pose;

    Brush at(Vec3 offset, const Mat3& rotation = Mat3::identity()) const {
        Brush b = *this;
        b.place = place.after(Placement::at(offset, rotation));
        return b;
    }
    Brush with(int m) const {
        Brush b = *this;
        b.material = m;
        return b;
    }
};

/// A closed grid surface: rows × cols points, columns wrapping round; `point(row, col)` gives the
/// local position. Normals are averaged over the grid (repeat a row to get a hard edge); the
/// winding is made to face outward from the shape's centre.
void addGrid(Mesh& mesh, const Brush& brush, int rows, int cols, bool wrapRows,
             const std::function<Vec3(int row, int col)>& point);

/// A surface of revolution about local y. `profile` holds (radius, y) pairs from bottom to top;
/// start and end at radius 0 for a closed solid; repeat a pair for a hard edge. `radial` scales the
/// radius by angle (radians) and height, e.g. for ribs.
void addLathe(Mesh& mesh, const Brush& brush, const std::vector<std::pair<double, double>>& profile, int slices,
              const std::function<double(double angle, double y)>& radial = nullptr);

/// An ellipsoid centred at the local origin.
void addEllipsoid(Mesh& mesh, const Brush& brush, Vec3 radii, int slices = 18, int stacks = 12);

/// A capped cylinder along local y from y0 to y1.
void addCylinder(Mesh& mesh, const Brush& brush, double radius, double y0, double y1, int slices = 16);

/// A capped cone (or frustum) along local y.
void addCone(Mesh& mesh, const Brush& brush, double radius0, double radius1, double y0, double y1, int slices = 16);

/// A torus about local y (ring in the x–z plane).
void addTorus(Mesh& mesh, const Brush& brush, double major, double minor, int majorSlices = 28, int minorSlices = 12,
              const std::function<double(double angle)>& minorScaleY = nullptr);

/// A box with softly rounded edges (a superellipsoid); roundness 0 is sharp, 1 is an ellipsoid.
void addRoundedBox(Mesh& mesh, const Brush& brush, Vec3 half, double roundness = 0.25, int slices = 20,
                   int stacks = 12);

/// A flat polygon in the local x–y plane extruded along z from z0 to z1, with hard edges.
/// The polygon must be star-shaped about its vertex average. Side faces meeting at less than
/// `smoothAngle` degrees share normals, so curved outlines shade smoothly.
void addPrism(Mesh& mesh, const Brush& brush, const std::vector<std::pair<double, double>>& polygon, double z0,
              double z1, double smoothAngle = 0);

/// A tube swept along a path with a radius that may vary along it (t from 0 to 1), capped.
void addTube(Mesh& mesh, const Brush& brush, const std::vector<Vec3>& path,
             const std::function<double(double t)>& radius, int slices = 12,
             const std::function<double(double angle)>& ribs = nullptr);

}  // namespace nestovo::bake::art3d
