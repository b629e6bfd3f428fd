#include "tools/bake/art3d/Art3D.h"

#include "birds/Catalogue.h"

#include "tools/bake/art3d/Birds.h"
#include "tools/bake/art3d/MeshCache.h"
#include "tools/bake/art3d/Perches.h"
#include "tools/bake/art3d/Renderer.h"
#include "tools/bake/art3d/Tower.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

// Perch and bird pictures: every rotation frame of the tower and the birds' preview hellos.
namespace nestovo::bake::art3d {

Image renderPerchFrame(std::string_view family, int frame) {
    static MeshCache perches(buildPerch);
    const Mesh& mesh = perches.get(family);
    return render(towerCamera(frame), {&mesh});
}

Image renderBirdFrame(std::string_view type, int frame) {
    static MeshCache birds([](std::string_view name) {
        Mesh mesh = buildBird(name, {});
        mesh.transform({Mat3::scale({kBirdScale, kBirdScale, kBirdScale}), kBirdStand});
        return mesh;
    });
    return render(towerCamera(frame), {&birds.get(type)});
}

namespace {

BirdPose previewPose(int frame) {
    // A short hello: crouch, hop with a flap, land, look one way and the other, settle.
    static const BirdPose poses[10] = {
        {0, 0.8, 0.0, 0.0, 0.0},  {7, 0.0, 0.55, 0.0, 0.0}, {13, 0.0, 1.0, 0.0, 0.0}, {8, 0.0, 0.25, 0.0, 0.0},
        {0, 0.4, 0.85, 0.0, 0.0}, {0, 0.0, 0.2, 0.0, 0.0},  {0, 0.0, 0.0, 0.6, 0.0},  {0, 0.0, 0.0, -0.55, 0.12},
        {0, 0.0, 0.0, 0.35, 0.0}, {0, 0.0, 0.0, 0.2, 0.0},
    };
    return poses[std::clamp(frame, 0, 9)];
}

/// The preview camera: the bird three-quarters toward the viewer, framed from its bounds over all
/// ten poses (hop and raised wings included), the same for all ten frames so the hello does not
/// jitter and nothing is cut off.
Camera previewCamera(std::string_view type) {
    struct Framing {
        double scale, originX, originY;
    };
    static std::mutex mutex;
    static std::map<std::string, Framing, std::less<>> framings;
    Camera c;
    c.width = kPreviewSize;
    c.height = kPreviewSize;
    c.turn = radians(-52);
    c.elevation = radians(8);
    c.supersample = 3;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = framings.find(type);
    if (it == framings.end()) {
        Camera unit = c;
        unit.scale = 1;
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (int frame = 0; frame < 10; ++frame)
            for (const Vertex& v : buildBird(type, previewPose(frame)).vertices) {
                const Vec3 p = project(unit, v.position);
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        const double scale = kPreviewSize * 0.86 / std::max(maxX - minX, maxY - minY);
        const Framing f{scale, kPreviewSize / 2.0 - scale * (minX + maxX) / 2,
                        kPreviewSize / 2.0 - scale * (minY + maxY) / 2};
        it = framings.emplace(std::string(type), f).first;
    }
    c.scale = it->second.scale;
    c.originX = it->second.originX;
    c.originY = it->second.originY;
    return c;
}

}  // namespace

Image renderBirdPreview(std::string_view type, int frame) {
    const Camera camera = previewCamera(type);
    const Mesh mesh = buildBird(type, previewPose(frame));
    return render(camera, {&mesh});
}

std::vector<std::string> missingSpeciesArt() {
    std::vector<std::string> missing;
    for (const birds::Species& species : birds::speciesCatalogue()) {
        const std::string type(species.type);
        if (species.hasOwnFrames() && !hasBirdArt(type)) missing.push_back("no bird art for species \"" + type + "\"");
        if (!hasEggArt(type)) missing.push_back("no egg art for species \"" + type + "\"");
    }
    return missing;
}

}  // namespace nestovo::bake::art3d
