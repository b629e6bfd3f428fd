#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/bake/Canvas.h"
#include "tools/bake/FlatArt.h"

namespace nestovo::bake::art {

Image cloud(int k) {
    Canvas canvas(kCloudWidth, kCloudHeight);
    // A row of overlapping puffs, tallest near the middle, on a flat grey base: a layered rain
    // cloud. Puff placement is fixed per cloud number.
    struct Puff {
        float x, y, r;
    };
    Puff puffs[7];
    const float base = 92.0f;
    for (int i = 0; i < 7; ++i) {
        const float u = (i + 0.5f) / 7.0f;
        const float r = 22.0f + 20.0f * std::sin(3.14159f * u) + 10.0f * hashNoise(k, i, 1);
        const float x = 20.0f + u * (kCloudWidth - 40.0f) + 10.0f * (hashNoise(k, i, 2) - 0.5f);
        puffs[i] = {x, base - r * 0.55f - 6.0f * hashNoise(k, i, 3), r};
    }
    auto distance = [&](float x, float y) {
        float d = std::numeric_limits<float>::max();
        for (const Puff& p : puffs) d = std::min(d, sdf::circle(x, y, p.x, p.y, p.r));
        // The flat underside.
        return std::max(d, y - base - 8.0f);
    };
    const Rgba top = rgb("#fbfcfe"), bottom = rgb("#b9c2cc");
    auto shade = [&](float x, float y) {
        const float t = std::clamp((y - 20.0f) / (base - 10.0f), 0.0f, 1.0f);
        const float grain = 0.08f * (valueNoise(x / 14.0f, y / 10.0f, 40 + k) - 0.5f);
        Rgba c = mix(top, bottom, std::clamp(t * t + grain, 0.0f, 1.0f));
        c.a = 0.96f;
        return c;
    };
    canvas.fill(0, 0, kCloudWidth, kCloudHeight, distance, shade, 7.0f);
    return canvas.toImage();
}

}  // namespace nestovo::bake::art
