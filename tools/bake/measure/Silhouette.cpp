/*
 * Compares two pictures at matching coordinates, without shifting or scaling either to fit.
 */
#include "tools/bake/measure/Silhouette.h"

namespace nestovo::bake::measure {

double silhouetteOverlap(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 0.0;
    long both = 0, either = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool inA = a.pixel(x, y)[3] >= 128, inB = b.pixel(x, y)[3] >= 128;
            both += inA && inB;
            either += inA || inB;
        }
    // 30 pixels solid in both and 120 in either give 0.25; two fully transparent pictures give 0.
    return either == 0 ? 0.0 : static_cast<double>(both) / static_cast<double>(either);
}

}  // namespace nestovo::bake::measure
