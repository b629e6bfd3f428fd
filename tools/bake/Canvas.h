#pragma once

#include <functional>
#include <vector>

#include "tools/bake/Image.h"

namespace nestovo::bake {

/// A colour with straight alpha, each component 0…1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    /// The same colour with its alpha multiplied by `factor`.
    Rgba withAlpha(float factor) const { return {r, g, b, a * factor}; }
};

/// "#rrggbb" or "#rrggbbaa" → colour (no validation; the baker's own constants only).
Rgba rgb(const char* hex);
/// Linear mix of two colours, t = 0 gives `a`.
Rgba mix(const Rgba& a, const Rgba& b, float t);

/// A drawing surface for the baker's flat art: shapes are given as signed distance functions
/// (negative inside, in pixels), which gives smooth anti-aliased edges for free. Pixels are kept
/// premultiplied in floats while drawing and converted once at the end. Coordinates are pixels,
/// y down, pixel centres at +0.5.
class Canvas {
public:
    using Distance = std::function<float(float x, float y)>;
    using Shader = std::function<Rgba(float x, float y)>;

    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    /// Paints the inside of `distance` within the box [x0, x1) × [y0, y1) with `shader`,
    /// source-over. `soften` widens the edge (pixels) for soft shapes such as clouds.
    void fill(float x0, float y0, float x1, float y1, const Distance& distance, const Shader& shader,
              float soften = 1.0f);
    /// The same with one colour.
    void fill(float x0, float y0, float x1, float y1, const Distance& distance, Rgba colour, float soften = 1.0f);

    void fillCircle(float cx, float cy, float radius, Rgba colour, float soften = 1.0f);
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba colour, float angle = 0.0f, float soften = 1.0f);
    void fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba colour, float soften = 1.0f);
    /// A line with round caps.
    void strokeLine(float x0, float y0, float x1, float y1, float width, Rgba colour);
    /// Source-over of one colour with the given coverage at one pixel.
    void blend(int x, int y, Rgba colour, float coverage);
    /// Draws `image` scaled into the box (bilinear), source-over.
    void drawImage(const Image& image, float x0, float y0, float x1, float y1);

    Image toImage() const;

private:
    int width_, height_;
    std::vector<float> pixels_;  // premultiplied RGBA
};

/// Signed distances of a few shapes (negative inside).
namespace sdf {
float circle(float x, float y, float cx, float cy, float r);
/// An ellipse (approximate distance, good for anti-aliasing), rotated by `angle` radians.
float ellipse(float x, float y, float cx, float cy, float rx, float ry, float angle = 0.0f);
float roundRect(float x, float y, float x0, float y0, float x1, float y1, float radius);
float segment(float x, float y, float x0, float y0, float x1, float y1, float halfWidth);
}  // namespace sdf

/// Deterministic noise in 0…1 from integers (the baker's art must not change between builds).
float hashNoise(int a, int b = 0, int c = 0);
/// Smooth value noise in 0…1 over the plane, period-free.
float valueNoise(float x, float y, int seed);

}  // namespace nestovo::bake
