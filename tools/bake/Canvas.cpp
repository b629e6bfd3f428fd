/*
 * Rasterises shapes given as signed distances into a float buffer and turns the result into an
 * 8-bit picture. The shape helpers build a distance lambda and a bounding box and hand both to
 * fill, which turns distance into edge coverage and passes the covered pixels to blend. drawImage
 * composites into the same buffer directly. Drawing order matters, because later shapes cover
 * earlier ones; toImage only reads the buffer, so drawing can continue after it.
 */
#include "tools/bake/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace nestovo::bake {

namespace {

// Reads exactly two characters, and one that is not a hex digit counts as 0. "80" gives (8 * 16 +
// 0) / 255, about 0.502.
float hexByte(const char* text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    return static_cast<float>(digit(text[0]) * 16 + digit(text[1])) / 255.0f;
}

// Cubic ease with zero slope at 0 and 1, so a ramp starts and ends without a visible crease.
// Expects t already within 0…1.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

Rgba rgb(const char* hex) {
    if (*hex == '#') ++hex;
    Rgba colour{hexByte(hex), hexByte(hex + 2), hexByte(hex + 4), 1.0f};
    // With six digits hex[6] is the terminator, so the test stops there and hex[7], past the end,
    // is not read.
    if (hex[6] && hex[7]) colour.a = hexByte(hex + 6);
    return colour;
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

void Canvas::blend(int x, int y, Rgba colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // The stored values are already multiplied by their alpha, so only the new colour is scaled by
    // a. White at coverage 0.5 on an empty pixel stores 0.5 in all four channels.
    p[0] = colour.r * a + p[0] * (1 - a);
    p[1] = colour.g * a + p[1] * (1 - a);
    p[2] = colour.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(float x0, float y0, float x1, float y1, const Distance& distance, const Shader& shader,
                  float soften) {
    // The edge ramp reaches soften / 2 beyond the outline, so the box is widened before it is
    // clipped to the canvas. Pixels outside it are not tested, and a box smaller than the shape
    // cuts the shape off.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - soften)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - soften)));
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1 + soften)));
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1 + soften)));
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = distance(px, py);
            // The outline itself gets coverage 0.5, with the ramp centred on it: at soften 7, d =
            // -3.5 gives 1 and d = 3.5 gives 0. soften is a divisor and must be above 0.
            const float coverage = std::clamp(0.5f - d / soften, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            blend(x, y, shader(px, py), soften > 1.0f ? smooth(coverage) : coverage);
        }
    }
}

void Canvas::fill(float x0, float y0, float x1, float y1, const Distance& distance, Rgba colour, float soften) {
    fill(
        x0, y0, x1, y1, distance, [colour](float, float) { return colour; }, soften);
}

void Canvas::fillCircle(float cx, float cy, float radius, Rgba colour, float soften) {
    fill(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [=](float x, float y) { return sdf::circle(x, y, cx, cy, radius); }, colour, soften);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba colour, float angle, float soften) {
    // A square of the larger radius holds the ellipse at any angle, so the box needs no rotation.
    const float r = std::max(rx, ry);
    fill(
        cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return sdf::ellipse(x, y, cx, cy, rx, ry, angle); },
        colour, soften);
}

void Canvas::fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba colour, float soften) {
    fill(
        x0, y0, x1, y1, [=](float x, float y) { return sdf::roundRect(x, y, x0, y0, x1, y1, radius); }, colour, soften);
}

void Canvas::strokeLine(float x0, float y0, float x1, float y1, float width, Rgba colour) {
    // Half the width serves twice: as the distance from the centre line to the edge, and as the
    // box margin that leaves room for the round caps.
    const float h = width / 2;
    fill(
        std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
        [=](float x, float y) { return sdf::segment(x, y, x0, y0, x1, y1, h); }, colour);
}

void Canvas::drawImage(const Image& image, float x0, float y0, float x1, float y1) {
    if (image.width <= 0 || image.height <= 0 || x1 <= x0 || y1 <= y0) return;
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    // Coordinates past the border repeat the edge texel. Colour is multiplied by alpha before
    // interpolation, so the hidden colour of transparent texels does not bleed into the edges.
    auto texel = [&](int tx, int ty, float out[4]) {
        tx = std::clamp(tx, 0, image.width - 1);
        ty = std::clamp(ty, 0, image.height - 1);
        const std::uint8_t* p = image.pixel(tx, ty);
        const float a = p[3] / 255.0f;
        out[0] = p[0] / 255.0f * a;
        out[1] = p[1] / 255.0f * a;
        out[2] = p[2] / 255.0f * a;
        out[3] = a;
    };
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            // Maps the pixel centre to texel space, where the final -0.5 puts texel centres on
            // whole numbers. Halving 512 to 256 gives u = 0.5 at x = 0, an even blend of texels 0
            // and 1. Stronger reductions skip texels: at a third, u = 1 there, so texels 0 and 2
            // do not count.
            const float u = (x + 0.5f - x0) / (x1 - x0) * image.width - 0.5f;
            const float v = (y + 0.5f - y0) / (y1 - y0) * image.height - 0.5f;
            const int tu = static_cast<int>(std::floor(u)), tv = static_cast<int>(std::floor(v));
            const float fu = u - tu, fv = v - tv;
            float a[4], b[4], c[4], d[4], s[4];
            texel(tu, tv, a);
            texel(tu + 1, tv, b);
            texel(tu, tv + 1, c);
            texel(tu + 1, tv + 1, d);
            for (int k = 0; k < 4; ++k)
                s[k] = (a[k] * (1 - fu) + b[k] * fu) * (1 - fv) + (c[k] * (1 - fu) + d[k] * fu) * fv;
            if (s[3] <= 0.0f) continue;
            float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            // s is already premultiplied, so it is added without another multiplication by its
            // alpha.
            for (int k = 0; k < 4; ++k) p[k] = s[k] + p[k] * (1 - s[3]);
        }
    }
}

Image Canvas::toImage() const {
    Image image(width_, height_);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width_) * height_; ++i) {
        const float* p = &pixels_[i * 4];
        const float a = std::clamp(p[3], 0.0f, 1.0f);
        std::uint8_t* out = &image.rgba[i * 4];
        for (int k = 0; k < 3; ++k) {
            // Undoes the premultiplication; a pixel with zero alpha becomes transparent black
            // instead of dividing by zero. A stored 0.5 in all four channels comes out as 255,
            // 255, 255, 128.
            const float straight = a > 0.0f ? p[k] / a : 0.0f;
            out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255.0f));
        }
        out[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
    return image;
}

namespace sdf {

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float ellipse(float x, float y, float cx, float cy, float rx, float ry, float angle) {
    float dx = x - cx, dy = y - cy;
    if (angle != 0.0f) {
        // Turns the point by -angle about the centre, so the rest can treat the ellipse as
        // axis-aligned.
        const float c = std::cos(angle), s = std::sin(angle);
        const float rx2 = dx * c + dy * s, ry2 = -dx * s + dy * c;
        dx = rx2;
        dy = ry2;
    }
    // k is 1 on the outline, below 1 inside and above 1 outside. Both radii must be non-zero.
    const float k = std::hypot(dx / rx, dy / ry);
    // At the centre the gradient below would be 0 / 0, so the depth is given directly.
    if (k == 0.0f) return -std::min(rx, ry);
    // First-order distance: the implicit value divided by its gradient length.
    const float gradient = std::hypot(dx / (rx * rx), dy / (ry * ry)) / k;
    // For a circle the gradient is 1 / r, and this becomes the exact distance minus r.
    return (k - 1.0f) / std::max(gradient, 1e-6f);
}

float roundRect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half extents of the box left after taking the radius off each side; the radius is put back
    // at the end, which rounds the corners.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Beyond the inner box the first term counts, within it the second. For a 10 by 10 box with
    // radius 2, the centre gives 0 - 3 - 2 = -5 and the corner about 2.83 - 2 = 0.83, so the
    // corner point lies outside.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segment(float x, float y, float x0, float y0, float x1, float y1, float halfWidth) {
    const float vx = x1 - x0, vy = y1 - y0;
    const float length2 = vx * vx + vy * vy;
    // Position of the nearest point along the line; clamping it to the ends makes the caps round.
    // Equal end points give t = 0, and the shape becomes a disc.
    float t = length2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(x - (x0 + t * vx), y - (y0 + t * vy)) - halfWidth;
}

}  // namespace sdf

float hashNoise(int a, int b, int c) {
    // The arguments are mixed in one after another, so their order matters. Going through uint32_t
    // gives negative numbers a fixed bit pattern. Changing a constant or shift here changes the
    // art drawn with this noise.
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t v : {static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)),
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(b)),
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(c))}) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

float valueNoise(float x, float y, int seed) {
    // floor, not a plain cast, keeps cells even below zero: -0.25 falls in cell -1 with fraction
    // 0.75.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    // Neighbouring cells share their corner values, and the eased fractions flatten the slope at
    // the cell borders, so no grid lines show.
    const float fx = smooth(x - ix), fy = smooth(y - iy);
    const float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    const float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

}  // namespace nestovo::bake
