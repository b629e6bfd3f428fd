/*
 * Draws triangle meshes in software: vertices are turned into camera space and projected without
 * perspective, triangles fill a supersampled depth buffer, and each pixel is then shaded and
 * written with straight alpha. Filling stores just the nearest surface's depth, material, normal
 * and rest position, so paint and light are worked out after visibility is settled. The light and
 * the shading normals are in camera space, so the lighting stays put on screen while the object
 * turns. The rendering path and the separate point projection share one view rotation and the same
 * origin and scale formula, which keeps projected points and drawn pixels in step.
 */
#include "tools/bake/art3d/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nestovo::bake::art3d {
namespace {

// One light for the whole tower, fixed to the camera: from the upper left, a little in front.
const Vec3 kLight = normalize({-0.55, 0.7, 0.45});
// With no perspective the direction to the viewer is +z everywhere, so one halfway vector serves
// every pixel. It is built from kLight, which must stay defined above it.
const Vec3 kHalfway = normalize(kLight + Vec3{0, 0, 1});
const Color kLightColor{1.0, 0.96, 0.9};
const Color kSky{0.52, 0.6, 0.75};
const Color kGround{0.3, 0.26, 0.22};
const Color kRimColor{0.85, 0.9, 1.0};

// One slot of the supersampled buffer. A larger z is nearer the viewer, and material indexes the
// list that render() gathers from all its meshes.
struct Sample {
    float z;
    std::int32_t material;  // -1: nothing drawn here
    float nx, ny, nz;       // camera-space normal (not yet unit)
    float px, py, pz;       // rest-space position for paint
};

// A vertex ready for filling: x and y are already multiplied by the supersample count, z only by
// the camera scale. Depths are only compared with each other, so that difference does no harm.
struct ProjectedVertex {
    float x, y, z;     // sample space, depth toward the viewer
    float nx, ny, nz;  // camera space
    float px, py, pz;
};

// The right-hand factor acts first: the object turns about its own vertical axis, then the result
// is tilted. Swapping them would make the tower's axis lean sideways as it turns.
Mat3 viewRotation(const Camera& c) { return Mat3::rotateX(c.elevation) * Mat3::rotateY(c.turn); }

// Takes the normal in camera space at any length and the paint position in rest space, so the
// paint stays attached to the surface when the mesh is posed. The result is linear and may exceed
// 1.
Color shadeSample(const Material& m, Vec3 n, Vec3 rest) {
    const Shade s = m.shadeAt(rest);
    n = normalize(n);
    const double ndl = dot(n, kLight);
    // The light wraps past the edge, reaching zero at ndl = -0.35 instead of 0. At ndl = 0 this
    // gives 0.35 / 1.35 ≈ 0.26, which the smoothing step below lowers to about 0.17.
    double diffuse = std::clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
    diffuse = diffuse * diffuse * (3 - 2 * diffuse);  // a soft terminator
    // 1 for a normal pointing straight up the screen, 0 for straight down; it picks between sky
    // and ground colour.
    const double hemi = 0.5 + 0.5 * n.y;
    const Color ambient = mix(kGround, kSky, hemi);
    Color c = s.color * (ambient * 0.7 + kLightColor * (diffuse * 0.95));
    const double facing = std::clamp(n.z, 0.0, 1.0);
    // The cube keeps the rim near the outline: at facing 0.5 the factor is 0.125, at facing 0 it
    // is 1.
    const double away = 1.0 - facing;
    const double rim = away * away * away * m.rim * 0.3;
    c = c + (s.color * 0.6 + kRimColor * 0.4) * rim;
    // A negative gloss from the paint means it has no opinion, and the material's own value
    // applies; zero switches the highlight off.
    const double gloss = s.gloss >= 0 ? s.gloss : m.gloss;
    if (gloss > 0) {
        const double highlight = std::pow(std::max(0.0, dot(n, kHalfway)), m.shininess) * gloss;
        c = c + kLightColor * highlight;
    }
    // Glow fades from the lit colour to the bare paint colour, so at 1 light and shadow no longer
    // matter.
    if (s.glow > 0) c = mix(c, s.color, s.glow);
    return c;
}

// Undoes the 2.2 power that hex() applies. The table is built on the first call, which C++ makes
// safe across threads, and saves a pow for each channel.
std::uint8_t toSrgb(double linear) {
    static const std::array<std::uint8_t, 4097> table = [] {
        std::array<std::uint8_t, 4097> t{};
        for (int i = 0; i <= 4096; ++i)
            t[i] = static_cast<std::uint8_t>(std::lround(255.0 * std::pow(i / 4096.0, 1 / 2.2)));
        return t;
    }();
    // Rounds to the nearest step. An input of 1 gives index 4096, hence 4097 entries; 0.5 gives
    // 2048, which holds 186.
    const int i = static_cast<int>(std::clamp(linear, 0.0, 1.0) * 4096.0 + 0.5);
    return table[i];
}

}  // namespace

Vec3 project(const Camera& camera, Vec3 point) {
    const Vec3 v = viewRotation(camera) * point;
    return {camera.originX + v.x * camera.scale, camera.originY - v.y * camera.scale, v.z * camera.scale};
}

void fitCamera(Camera& camera, const Mesh& mesh, double fill) {
    // Measuring at scale 1 with the origin at zero gives bounds in object units. Width, height,
    // turn and elevation must be set beforehand.
    Camera unit = camera;
    unit.scale = 1;
    unit.originX = 0;
    unit.originY = 0;
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (const Vertex& v : mesh.vertices) {
        const Vec3 p = project(unit, v.position);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A mesh with no vertices, or one seen without width or height, would divide by zero below, so
    // the camera stays as it was.
    if (maxX <= minX || maxY <= minY) return;
    // The smaller ratio wins, so both directions fit and the other one may fill less than asked.
    camera.scale = std::min(camera.width * fill / (maxX - minX), camera.height * fill / (maxY - minY));
    // Puts the middle of the bounds on the middle of the picture. With width 200, fill 0.8 and x
    // from -10 to 30, a scale of 4 gives origin 60, and the midpoint 10 lands on 60 + 40 = 100.
    camera.originX = camera.width / 2.0 - camera.scale * (minX + maxX) / 2;
    camera.originY = camera.height / 2.0 - camera.scale * (minY + maxY) / 2;
}

Image render(const Camera& camera, const std::vector<const Mesh*>& meshes) {
    Image image(camera.width, camera.height);
    const int ss = std::max(1, camera.supersample);
    const Mat3 view = viewRotation(camera);

    // Project every vertex into sample space and find the pixels the meshes can touch.
    std::vector<std::vector<ProjectedVertex>> projected;
    std::vector<const Material*> materials;
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (const Mesh* mesh : meshes) {
        std::vector<ProjectedVertex> pv;
        pv.reserve(mesh->vertices.size());
        for (const Vertex& v : mesh->vertices) {
            const Vec3 p = view * v.position;
            const Vec3 n = view * v.normal;
            const double sx = camera.originX + p.x * camera.scale;
            const double sy = camera.originY - p.y * camera.scale;
            minX = std::min(minX, sx);
            maxX = std::max(maxX, sx);
            minY = std::min(minY, sy);
            maxY = std::max(maxY, sy);
            pv.push_back({static_cast<float>(sx * ss), static_cast<float>(sy * ss),
                          static_cast<float>(p.z * camera.scale), static_cast<float>(n.x), static_cast<float>(n.y),
                          static_cast<float>(n.z), static_cast<float>(v.rest.x), static_cast<float>(v.rest.y),
                          static_cast<float>(v.rest.z)});
        }
        projected.push_back(std::move(pv));
    }
    // The working box is the meshes' bounds with a pixel to spare, cut to the picture, so buffer
    // size follows the drawn area.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    const int x1 = std::min(camera.width, static_cast<int>(std::ceil(maxX)) + 1);
    const int y1 = std::min(camera.height, static_cast<int>(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return image;

    const int bw = (x1 - x0) * ss, bh = (y1 - y0) * ss;
    // Depth starts at minus infinity so that the first surface to reach a sample passes the depth
    // test.
    std::vector<Sample> buffer(static_cast<std::size_t>(bw) * bh,
                               Sample{-std::numeric_limits<float>::infinity(), -1, 0, 0, 0, 0, 0, 0});
    const float offX = static_cast<float>(x0 * ss), offY = static_cast<float>(y0 * ss);

    for (std::size_t mi = 0; mi < meshes.size(); ++mi) {
        const Mesh& mesh = *meshes[mi];
        // Triangles number materials within their own mesh. If the first mesh has 3 materials,
        // material 1 of the second becomes 4 in the shared list; the base must be read before the
        // list grows.
        const int materialBase = static_cast<int>(materials.size());
        for (const Material& m : mesh.materials) materials.push_back(&m);
        const std::vector<ProjectedVertex>& pv = projected[mi];
        for (const Triangle& t : mesh.triangles) {
            const ProjectedVertex* a = &pv[t.a];
            const ProjectedVertex* b = &pv[t.b];
            const ProjectedVertex* c = &pv[t.c];
            // Screen y points down, so a triangle facing the viewer winds clockwise here.
            float area = (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
            // Drops triangles facing away and those with no area, which also keeps the division by
            // area below valid.
            if (area >= 0) continue;
            // Swapping two corners reverses the winding, so the area and the edge functions become
            // positive inside.
            std::swap(b, c);
            area = -area;
            const float ax = a->x - offX, ay = a->y - offY, bx = b->x - offX, by = b->y - offY, cx = c->x - offX,
                        cy = c->y - offY;
            const int sx0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
            const int sy0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
            const int sx1 = std::min(bw - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
            const int sy1 = std::min(bh - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
            if (sx1 < sx0 || sy1 < sy0) continue;
            const float inv = 1.0f / area;
            // Edge functions, stepped per sample.
            const float e0dx = -(cy - by), e0dy = (cx - bx);
            const float e1dx = -(ay - cy), e1dy = (ax - cx);
            const float e2dx = -(by - ay), e2dy = (bx - ax);
            // Samples are tested at their centres.
            const float px0 = sx0 + 0.5f, py0 = sy0 + 0.5f;
            // Each edge function is positive inside and equals the full area at the opposite vertex.
            float row0 = (cx - bx) * (py0 - by) - (cy - by) * (px0 - bx);
            float row1 = (ax - cx) * (py0 - cy) - (ay - cy) * (px0 - cx);
            float row2 = (bx - ax) * (py0 - ay) - (by - ay) * (px0 - ax);
            const float d0x = e0dx, d1x = e1dx, d2x = e2dx, d0y = e0dy, d1y = e1dy, d2y = e2dy;
            const int material = materialBase + t.material;
            for (int y = sy0; y <= sy1; ++y) {
                float w0 = row0, w1 = row1, w2 = row2;
                Sample* out = &buffer[static_cast<std::size_t>(y) * bw + sx0];
                for (int x = sx0; x <= sx1; ++x, ++out, w0 += d0x, w1 += d1x, w2 += d2x) {
                    // Samples exactly on an edge count as inside, so neighbouring triangles leave
                    // no gap; the depth test settles which one is kept.
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // The three edge functions add up to the area, so these weights add up to 1.
                    // Plain linear blending is exact here because there is no perspective.
                    const float l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
                    const float z = l0 * a->z + l1 * b->z + l2 * c->z;
                    // On equal depth the earlier triangle stays, so mesh and triangle order breaks
                    // ties.
                    if (z <= out->z) continue;
                    out->z = z;
                    out->material = material;
                    out->nx = l0 * a->nx + l1 * b->nx + l2 * c->nx;
                    out->ny = l0 * a->ny + l1 * b->ny + l2 * c->ny;
                    out->nz = l0 * a->nz + l1 * b->nz + l2 * c->nz;
                    out->px = l0 * a->px + l1 * b->px + l2 * c->px;
                    out->py = l0 * a->py + l1 * b->py + l2 * c->py;
                    out->pz = l0 * a->pz + l1 * b->pz + l2 * c->pz;
                }
                row0 += d0y;
                row1 += d1y;
                row2 += d2y;
            }
        }
    }

    // Resolve: average the covered samples of each pixel (straight alpha: colour over covered only).
    const int pw = x1 - x0, ph = y1 - y0;
    std::vector<float> alpha(static_cast<std::size_t>(pw) * ph, 0.0f);
    const double perPixel = 1.0 / (ss * ss);
    // Samples of one material inside a pixel are shaded once, at their average normal and position:
    // edges stay smooth from the coverage, and the paint is evaluated about once per pixel.
    struct Group {
        int material;
        int count;
        float nx, ny, nz, px, py, pz;
    };
    std::vector<Group> groups;
    groups.reserve(static_cast<std::size_t>(ss) * ss);
    for (int py = 0; py < ph; ++py) {
        for (int px = 0; px < pw; ++px) {
            // Clearing keeps the reserved room. A pixel cannot have more groups than samples, so
            // the list does not reallocate.
            groups.clear();
            int covered = 0;
            for (int sy = 0; sy < ss; ++sy) {
                const Sample* s = &buffer[static_cast<std::size_t>(py * ss + sy) * bw + px * ss];
                for (int sx = 0; sx < ss; ++sx, ++s) {
                    if (s->material < 0) continue;
                    ++covered;
                    Group* g = nullptr;
                    for (Group& candidate : groups)
                        if (candidate.material == s->material) g = &candidate;
                    if (!g) {
                        groups.push_back({s->material, 0, 0, 0, 0, 0, 0, 0});
                        g = &groups.back();
                    }
                    ++g->count;
                    g->nx += s->nx;
                    g->ny += s->ny;
                    g->nz += s->nz;
                    g->px += s->px;
                    g->py += s->py;
                    g->pz += s->pz;
                }
            }
            if (covered == 0) continue;
            Color sum{};
            for (const Group& g : groups) {
                // Only the position needs dividing by the count; shadeSample() brings the summed
                // normal to unit length itself.
                const double inv = 1.0 / g.count;
                const Color c =
                    shadeSample(*materials[g.material], {g.nx, g.ny, g.nz}, {g.px * inv, g.py * inv, g.pz * inv});
                // Weights each material by its samples. With 3×3 samples, three of one and one of
                // another give a 3:1 colour mix and an alpha of 4/9, stored as 113.
                sum = sum + c * static_cast<double>(g.count);
            }
            sum = sum * (1.0 / covered);
            std::uint8_t* out = image.pixel(x0 + px, y0 + py);
            // Averaging happens in linear light and encoding comes last; averaging encoded values
            // would darken mixed edges.
            out[0] = toSrgb(sum.r);
            out[1] = toSrgb(sum.g);
            out[2] = toSrgb(sum.b);
            alpha[static_cast<std::size_t>(py) * pw + px] = static_cast<float>(covered * perPixel);
        }
    }

    for (int py = 0; py < ph; ++py)
        for (int px = 0; px < pw; ++px)
            image.pixel(x0 + px, y0 + py)[3] =
                static_cast<std::uint8_t>(std::lround(alpha[static_cast<std::size_t>(py) * pw + px] * 255));
    return image;
}

}  // namespace nestovo::bake::art3d
