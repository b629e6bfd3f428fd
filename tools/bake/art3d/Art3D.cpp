#include "tools/bake/art3d/Art3D.h"

#include "tools/bake/art3d/MeshCache.h"
#include "tools/bake/art3d/Perches.h"
#include "tools/bake/art3d/Renderer.h"
#include "tools/bake/art3d/Tower.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// First cut: flat placeholder shapes with the right sizes and origins, so the bundle can be built
// while the shaded renderer is written.
namespace nestovo::bake::art3d {
namespace {

void fillEllipse(Image& image, double cx, double cy, double rx, double ry, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                std::uint8_t* p = image.pixel(x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = 255;
            }
        }
    }
}

double frontAngle(int frame) { return (frame * 5.0 - 52.5) * 3.14159265358979 / 180.0; }

}  // namespace

Image renderPerchFrame(std::string_view family, int frame) {
    static MeshCache perches(buildPerch);
    const Mesh& mesh = perches.get(family);
    return render(towerCamera(frame), {&mesh});
}

Image renderBirdFrame(std::string_view prefix, int frame) {
    Image image(kPerchFrameWidth, kPerchFrameHeight);
    const double a = frontAngle(frame);
    const double fx = kPerchFrameWidth / 2.0 + 128.0 * std::cos(a);
    fillEllipse(image, fx, kPerchMountY - 32, 14, 18, 90, 90, 90);
    return image;
}

Image renderBirdPreview(std::string_view prefix, int frame) {
    Image image(kPreviewSize, kPreviewSize);
    fillEllipse(image, kPreviewSize / 2.0, kPreviewSize / 2.0 + 20, 90, 110, 90, 90, 90);
    fillEllipse(image, kPreviewSize / 2.0, kPreviewSize / 2.0 - 100, 55, 55, 90, 90, 90);
    return image;
}

Image renderEgg(std::string_view type) {
    Image image(kEggWidth, kEggHeight);
    fillEllipse(image, kEggWidth / 2.0, kEggHeight / 2.0 + 2, kEggWidth * 0.4, kEggHeight * 0.44, 235, 235, 225);
    return image;
}

Image renderDecoy(int index) {
    Image image(kDecoySize, kDecoySize);
    const std::uint8_t shade = static_cast<std::uint8_t>(60 + 12 * std::clamp(index, 0, 13));
    fillEllipse(image, kDecoySize / 2.0, kDecoySize / 2.0, kDecoySize * 0.4, kDecoySize * 0.4, shade, 120, 200);
    return image;
}

}  // namespace nestovo::bake::art3d
