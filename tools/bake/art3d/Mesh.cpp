/*
 * Builds solids out of triangles and appends them to a mesh. Most shapes only supply a formula for
 * the point at a row and column: addCylinder goes through addCone, addCone through addLathe, and
 * lathes, ellipsoids, tori, rounded boxes and tubes all end in addGrid, which makes the triangles
 * and normals. addPrism writes its own vertices because its faces need sharp edges. A vertex keeps
 * its posed position and also the one from before the pose, which Mesh::transform leaves alone, so
 * a pattern can stay fixed to the surface.
 */
#include "tools/bake/art3d/Mesh.h"

#include <algorithm>
#include <cmath>

namespace nestovo::bake::art3d {

void Mesh::append(const Mesh& other) {
    // Both counts have to be read before the lists grow, as they are the shift for the incoming
    // indices. With 100 vertices and 2 materials here, a triangle (0, 1, 2) of material 0 becomes
    // (100, 101, 102) of material 2.
    const int vbase = static_cast<int>(vertices.size());
    const int mbase = static_cast<int>(materials.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    materials.insert(materials.end(), other.materials.begin(), other.materials.end());
    for (const Triangle& t : other.triangles)
        triangles.push_back({t.a + vbase, t.b + vbase, t.c + vbase, t.material + mbase});
}

void Mesh::transform(const Placement& p) {
    for (Vertex& v : vertices) {
        v.position = p.apply(v.position);
        v.normal = p.applyToNormal(v.normal);
    }
}

// Columns always wrap round to the first, rows only when wrapRows is set, so point must not repeat
// column 0 at the end. 3 rows of 4 columns give 2 · 4 · 2 = 16 triangles unwrapped and 24 wrapped,
// before empty ones are dropped.
void addGrid(Mesh& mesh, const Brush& brush, int rows, int cols, bool wrapRows,
             const std::function<Vec3(int row, int col)>& point) {
    const int base = static_cast<int>(mesh.vertices.size());
    std::vector<Vec3> pos(static_cast<std::size_t>(rows) * cols);
    std::vector<Vec3> rest(pos.size());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Vec3 local = point(r, c);
            rest[r * cols + c] = brush.place.apply(local);
            pos[r * cols + c] = brush.pose.apply(rest[r * cols + c]);
        }
    }
    Vec3 centre{};
    for (const Vec3& p : pos) centre = centre + p;
    centre = centre * (1.0 / static_cast<double>(pos.size()));

    struct Tri {
        int a, b, c;
    };
    std::vector<Tri> tris;
    const int quadRows = wrapRows ? rows : rows - 1;
    for (int r = 0; r < quadRows; ++r) {
        const int r1 = (r + 1) % rows;
        for (int c = 0; c < cols; ++c) {
            const int c1 = (c + 1) % cols;
            const int i00 = r * cols + c, i01 = r * cols + c1, i10 = r1 * cols + c, i11 = r1 * cols + c1;
            tris.push_back({i00, i10, i11});
            tris.push_back({i00, i11, i01});
        }
    }
    // Face the winding outward from the centre (all our shapes are star-shaped about it).
    double facing = 0;
    std::vector<Vec3> normals(pos.size());
    for (const Tri& t : tris) {
        // The cross product is as long as twice the triangle's area, so large triangles weigh more
        // in the summed normals and empty ones add nothing.
        const Vec3 n = cross(pos[t.b] - pos[t.a], pos[t.c] - pos[t.a]);
        // Over a closed surface this sum is six times the signed volume, whichever point serves as
        // the centre, so its sign also holds for a ring or a bent tube. A negative sum means the
        // grid is wound inward, and all of it is flipped together.
        facing += dot(n, (pos[t.a] + pos[t.b] + pos[t.c]) * (1.0 / 3.0) - centre);
        normals[t.a] = normals[t.a] + n;
        normals[t.b] = normals[t.b] + n;
        normals[t.c] = normals[t.c] + n;
    }
    const bool flip = facing < 0;
    // Points that coincide within a row (a pole) share one averaged normal, so poles shade smoothly.
    for (int r = 0; r < rows; ++r) {
        bool pole = true;
        for (int c = 1; c < cols && pole; ++c) pole = length(pos[r * cols + c] - pos[r * cols]) < 1e-9;
        if (!pole) continue;
        Vec3 sum{};
        for (int c = 0; c < cols; ++c) sum = sum + normals[r * cols + c];
        for (int c = 0; c < cols; ++c) normals[r * cols + c] = sum;
    }
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const Vec3 n = normalize(normals[i]);
        mesh.vertices.push_back({pos[i], flip ? -n : n, rest[i]});
    }
    for (const Tri& t : tris) {
        // Empty triangles arise at poles and between repeated rows. Only the triangle is dropped;
        // its vertices stay, so the index arithmetic still holds.
        if (length(cross(pos[t.b] - pos[t.a], pos[t.c] - pos[t.a])) < 1e-12) continue;
        if (flip)
            mesh.triangles.push_back({base + t.a, base + t.c, base + t.b, brush.material});
        else
            mesh.triangles.push_back({base + t.a, base + t.b, base + t.c, brush.material});
    }
}

// Profile pairs are (radius, y). Repeating a point makes a hard edge: the triangles between the
// two copies have no area, so each copy takes its normal from its own side only.
void addLathe(Mesh& mesh, const Brush& brush, const std::vector<std::pair<double, double>>& profile, int slices,
              const std::function<double(double angle, double y)>& radial) {
    addGrid(mesh, brush, static_cast<int>(profile.size()), slices, false, [&](int r, int c) {
        const double a = 2 * kPi * c / slices;
        double radius = profile[r].first;
        const double y = profile[r].second;
        if (radial) radius *= radial(a, y);
        return Vec3{radius * std::cos(a), y, radius * std::sin(a)};
    });
}

void addEllipsoid(Mesh& mesh, const Brush& brush, Vec3 radii, int slices, int stacks) {
    addGrid(mesh, brush, stacks + 1, slices, false, [&](int r, int c) {
        const double phi = kPi * r / stacks;
        const double a = 2 * kPi * c / slices;
        return Vec3{radii.x * std::sin(phi) * std::cos(a), -radii.y * std::cos(phi),
                    radii.z * std::sin(phi) * std::sin(a)};
    });
}

void addCylinder(Mesh& mesh, const Brush& brush, double radius, double y0, double y1, int slices) {
    addCone(mesh, brush, radius, radius, y0, y1, slices);
}

void addCone(Mesh& mesh, const Brush& brush, double radius0, double radius1, double y0, double y1, int slices) {
    std::vector<std::pair<double, double>> profile{{0, y0}, {radius0, y0}, {radius0, y0}, {radius1, y1}};
    // With radius1 at 0 the side already closes in a point, so no top cap is added.
    if (radius1 > 0) {
        profile.push_back({radius1, y1});
        profile.push_back({0, y1});
    }
    addLathe(mesh, brush, profile, slices);
}

void addTorus(Mesh& mesh, const Brush& brush, double major, double minor, int majorSlices, int minorSlices,
              const std::function<double(double angle)>& minorScaleY) {
    addGrid(mesh, brush, minorSlices, majorSlices, true, [&](int r, int c) {
        const double b = 2 * kPi * r / minorSlices;
        const double a = 2 * kPi * c / majorSlices;
        const double ring = major + minor * std::cos(b);
        const double sy = minorScaleY ? minorScaleY(a) : 1.0;
        return Vec3{ring * std::cos(a), minor * std::sin(b) * sy, ring * std::sin(a)};
    });
}

namespace {
// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off
// first and put back after.
double signedPow(double v, double e) { return v < 0 ? -std::pow(-v, e) : std::pow(v, e); }
}  // namespace

void addRoundedBox(Mesh& mesh, const Brush& brush, Vec3 half, double roundness, int slices, int stacks) {
    // At 1 the shape is an ellipsoid, and smaller values square it off. With 0.22, a cosine of 0.5
    // becomes 0.86, so a half width of 14 still reaches 12 there instead of 7.
    const double e = std::clamp(roundness, 0.05, 1.0);
    addGrid(mesh, brush, stacks + 1, slices, false, [&](int r, int c) {
        const double eta = -kPi / 2 + kPi * r / stacks;
        // The half step moves columns toward the corners: 12 slices fall at 15°, 45° and 75° in
        // each quarter, with one right on the corner, instead of at 0°, 30° and 60°.
        const double w = 2 * kPi * c / slices + kPi / slices;
        const double ce = signedPow(std::cos(eta), e);
        return Vec3{half.x * ce * signedPow(std::cos(w), e), half.y * signedPow(std::sin(eta), e),
                    half.z * ce * signedPow(std::sin(w), e)};
    });
}

void addPrism(Mesh& mesh, const Brush& brush, const std::vector<std::pair<double, double>>& polygon, double z0,
              double z1, double smoothAngle) {
    const std::size_t n = polygon.size();
    std::vector<std::pair<double, double>> poly = polygon;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % n];
        area += p.first * q.second - q.first * p.second;
    }
    // The area is signed and negative for a clockwise polygon. Edge normals, side faces and caps
    // below all rely on counter-clockwise order to face outward.
    if (area < 0) std::reverse(poly.begin(), poly.end());
    if (z1 < z0) std::swap(z0, z1);

    auto emit = [&](Vec3 local, Vec3 normal) {
        const Vec3 rest = brush.place.apply(local);
        mesh.vertices.push_back(
            {brush.pose.apply(rest), brush.pose.applyToNormal(brush.place.applyToNormal(normal)), rest});
        return static_cast<int>(mesh.vertices.size()) - 1;
    };
    std::vector<Vec3> edgeNormal(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % n];
        edgeNormal[i] = normalize({q.second - p.second, -(q.first - p.first), 0});
    }
    // A corner is smoothed when its edges turn by less than smoothAngle degrees: with 30 the limit
    // is 0.87, so a 20° turn (0.94) blends and a right angle (0) stays sharp. An angle of 0 keeps
    // all corners sharp.
    const double smoothCos = std::cos(radians(smoothAngle));
    // The normal at the start of edge i, shared with edge i−1 when the corner is gentle.
    auto cornerNormal = [&](std::size_t edge, std::size_t other) {
        if (smoothAngle > 0 && dot(edgeNormal[edge], edgeNormal[other]) > smoothCos)
            return normalize(edgeNormal[edge] + edgeNormal[other]);
        return edgeNormal[edge];
    };
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % n];
        const Vec3 np = cornerNormal(i, (i + n - 1) % n);
        const Vec3 nq = cornerNormal(i, (i + 1) % n);
        const int a = emit({p.first, p.second, z0}, np);
        const int b = emit({q.first, q.second, z0}, nq);
        const int c = emit({q.first, q.second, z1}, nq);
        const int d = emit({p.first, p.second, z1}, np);
        mesh.triangles.push_back({a, b, c, brush.material});
        mesh.triangles.push_back({a, c, d, brush.material});
    }
    // Each cap is a fan from the average of the corners, so the polygon has to be fully visible
    // from that point, or the fan would spill over its outline.
    double cx = 0, cy = 0;
    for (const auto& p : poly) {
        cx += p.first;
        cy += p.second;
    }
    cx /= static_cast<double>(n);
    cy /= static_cast<double>(n);
    for (int side = 0; side < 2; ++side) {
        const double z = side == 0 ? z1 : z0;
        const Vec3 normal{0, 0, side == 0 ? 1.0 : -1.0};
        const int centre = emit({cx, cy, z}, normal);
        std::vector<int> ring;
        for (const auto& p : poly) ring.push_back(emit({p.first, p.second, z}, normal));
        for (std::size_t i = 0; i < n; ++i) {
            const int a = ring[i], b = ring[(i + 1) % n];
            if (side == 0)
                mesh.triangles.push_back({centre, a, b, brush.material});
            else
                mesh.triangles.push_back({centre, b, a, brush.material});
        }
    }
}

void addTube(Mesh& mesh, const Brush& brush, const std::vector<Vec3>& path,
             const std::function<double(double t)>& radius, int slices,
             const std::function<double(double angle)>& ribs) {
    const std::size_t n = path.size();
    if (n < 2) return;
    std::vector<double> along(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + length(path[i] - path[i - 1]);
    // The radius function gets the share of the length covered, not of the point count, so uneven
    // spacing doesn't distort the taper. The fallback of 1 avoids dividing by zero when all points
    // coincide.
    const double total = along.back() > 0 ? along.back() : 1.0;
    // Parallel-transported frames keep the tube from twisting.
    std::vector<Vec3> tangent(n), normal(n), binormal(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 a = path[i == 0 ? 0 : i - 1];
        const Vec3 b = path[i + 1 < n ? i + 1 : n - 1];
        tangent[i] = normalize(b - a);
    }
    // The seed must not be parallel to the first tangent, or the cross product would vanish. A
    // path that sets off straight down has a tangent y of −1 and so takes the x axis.
    Vec3 seed = std::abs(tangent[0].y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    normal[0] = normalize(cross(cross(tangent[0], seed), tangent[0]));
    for (std::size_t i = 1; i < n; ++i) {
        const Vec3 prev = normal[i - 1];
        // Takes the part along the new tangent out of the previous normal. Little would be left if
        // that tangent lay close to the old normal, so sharp bends need points in between.
        normal[i] = normalize(prev - tangent[i] * dot(prev, tangent[i]));
    }
    for (std::size_t i = 0; i < n; ++i) binormal[i] = cross(tangent[i], normal[i]);

    // Rows: start centre, start rim (twice, a hard edge), the body, end rim twice, end centre.
    const int rows = static_cast<int>(n) + 4;
    addGrid(mesh, brush, rows, slices, false, [&](int r, int c) {
        const double a = 2 * kPi * c / slices;
        if (r == 0) return path.front();
        if (r == rows - 1) return path.back();
        // Maps grid rows to path points. With 7 points there are 11 rows: 1 and 2 both use point
        // 0, 3 uses point 1, 8 and 9 both use point 6, and rows 0 and 10 are the end centres
        // handled above.
        std::size_t i = r <= 1 ? 0 : (r >= rows - 2 ? n - 1 : static_cast<std::size_t>(r - 2));
        const double rad = radius(along[i] / total) * (ribs ? ribs(a) : 1.0);
        return path[i] + (normal[i] * std::cos(a) + binormal[i] * std::sin(a)) * rad;
    });
}

}  // namespace nestovo::bake::art3d
