/*
 * Paints the small pictures that particle effects are made of. A painter function starts a fresh
 * Canvas, lays shapes on it from back to front and returns the image, so painters share only
 * constants and can run in any order. Shapes are signed distances, negative inside: min joins two,
 * max keeps their overlap, and max with a negated one cuts a piece out. y grows downwards. A table
 * at the end pairs each painter with the texture name that effect documents refer to.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/bake/Canvas.h"
#include "tools/bake/FlatArt.h"

namespace nestovo::bake::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSize = 64;
constexpr int kDropWidth = 56;
constexpr int kDropHeight = 96;
constexpr float kMid = kSize / 2.0f;

/// A soft round glow: full at the centre, fading to nothing at `radius`.
void glow(Canvas& canvas, float cx, float cy, float radius, Rgba colour) {
    // The opacity factor falls with the square of the distance left to the rim, so halfway out it
    // is 0.25, not 0.5. The clamp matters at the soft edge: past the rim, (1 - t) squared would
    // start rising again.
    canvas.fill(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [=](float x, float y) { return sdf::circle(x, y, cx, cy, radius); },
        [=](float x, float y) {
            const float t = std::clamp(std::hypot(x - cx, y - cy) / radius, 0.0f, 1.0f);
            return colour.withAlpha((1 - t) * (1 - t));
        });
}

Image feather() {
    Canvas c(kSize, kSize);
    const float angle = -0.6f;
    c.fill(
        0, 0, kSize, kSize, [=](float x, float y) { return sdf::ellipse(x, y, kMid, kMid, 27, 9, angle); },
        [=](float x, float y) {
            // Barbs: faint stripes across the vane.
            const float along = (x - kMid) * std::cos(angle) + (y - kMid) * std::sin(angle);
            // The sine is shifted into 0 to 1, so the blend below stays between 0 and 0.35. One
            // stripe repeats about every 4.8 units (2 pi / 1.3).
            const float stripe = 0.5f + 0.5f * std::sin(along * 1.3f);
            return mix(rgb("#ffffff"), rgb("#dcd6cc"), 0.35f * stripe);
        });
    // The shaft starts 30 from the centre, 3 beyond the vane's 27, which leaves a bare quill. The
    // other end stops at 24, inside the tip.
    const float dx = std::cos(angle) * 30, dy = std::sin(angle) * 30;
    c.strokeLine(kMid - dx, kMid - dy, kMid + dx * 0.8f, kMid + dy * 0.8f, 1.8f, rgb("#a89f92"));
    return c.toImage();
}

Image snow() {
    Canvas c(kSize, kSize);
    glow(c, kMid, kMid, 30, rgb("#ffffff").withAlpha(0.55f));
    c.fillCircle(kMid, kMid, 11, rgb("#ffffff"), 4.0f);
    for (int arm = 0; arm < 6; ++arm) {
        const float a = arm * kPi / 3;
        c.strokeLine(kMid, kMid, kMid + 22 * std::cos(a), kMid + 22 * std::sin(a), 2.5f,
                     rgb("#ffffff").withAlpha(0.8f));
    }
    return c.toImage();
}

Image petal() {
    Canvas c(kSize, kSize);
    c.fill(
        0, 0, kSize, kSize,
        [](float x, float y) {
            const float body = sdf::ellipse(x, y, kMid, kMid + 2, 17, 27);
            // The circle reaches down to y = 9 while the ellipse starts at y = 7, so the notch is
            // only 2 deep.
            const float notch = -sdf::circle(x, y, kMid, kMid - 30, 7);
            return std::max(body, notch);
        },
        [](float x, float y) {
            const float t = std::clamp((y - 6.0f) / 54.0f, 0.0f, 1.0f);
            return mix(rgb("#fde4ec"), rgb("#f29bb8"), t);
        });
    c.strokeLine(kMid, kMid + 22, kMid, kMid - 6, 1.2f, rgb("#e584a6").withAlpha(0.6f));
    return c.toImage();
}

Image leaf() {
    Canvas c(kSize, kSize);
    const float angle = 0.7f;
    c.fill(
        0, 0, kSize, kSize,
        [=](float x, float y) {
            // Two overlapping circles make the pointed leaf outline.
            const float ca = std::cos(angle), sa = std::sin(angle);
            // Turns the point into the leaf's own axes, u along the midrib and v across it. The
            // circles sit at v = 16 and -16 with radius 27, so their overlap is 11 wide on each
            // side and about 21.7 long each way.
            const float u = (x - kMid) * ca + (y - kMid) * sa, v = -(x - kMid) * sa + (y - kMid) * ca;
            return std::max(sdf::circle(u, v, 0, 16, 27), sdf::circle(u, v, 0, -16, 27));
        },
        [=](float x, float y) {
            const float t = std::clamp((x + y) / (2.0f * kSize), 0.0f, 1.0f);
            return mix(rgb("#f2a33a"), rgb("#b8441f"), t);
        });
    const float ca = std::cos(angle), sa = std::sin(angle);
    // Runs past both tips of the outline, by about 2 at one end and 8 at the other, where it forms
    // the stalk.
    c.strokeLine(kMid - 24 * ca, kMid - 24 * sa, kMid + 30 * ca, kMid + 30 * sa, 1.8f, rgb("#7a2e12").withAlpha(0.7f));
    return c.toImage();
}

Image spark() {
    Canvas c(kSize, kSize);
    glow(c, kMid, kMid, 30, rgb("#ff9a2e"));
    glow(c, kMid, kMid, 12, rgb("#fff1c2"));
    return c.toImage();
}

// Three streaks of different lengths side by side, so each rain particle reads as a bit of a
// shower rather than one lonely line. Painted white; the rain's own colour tints it.
Image drop() {
    Canvas c(kDropWidth, kDropHeight);
    struct Streak {
        float x, top, bottom, width, alpha;
    };
    const std::array<Streak, 3> streaks{{{6, 4, 70, 2.2f, 0.95f}, {29, 30, 92, 1.9f, 0.8f}, {49, 10, 56, 1.7f, 0.7f}}};
    for (const Streak& s : streaks)
        c.fill(
            0, 0, kDropWidth, kDropHeight,
            [=](float x, float y) { return sdf::segment(x, y, s.x, s.top, s.x, s.bottom, s.width); },
            [=](float, float y) {
                // Brightest at the leading (lower) end, fading out up the trail.
                const float along = std::clamp((y - s.top) / (s.bottom - s.top), 0.0f, 1.0f);
                // The first streak goes from about 0.24 at its top to 0.95 at its bottom. The
                // clamp above holds those values in the rounded caps beyond the ends.
                return rgb("#ffffff").withAlpha(s.alpha * (0.25f + 0.75f * along));
            });
    return c.toImage();
}

Image star() {
    Canvas c(kSize, kSize);
    glow(c, kMid, kMid, 26, rgb("#ffffff").withAlpha(0.6f));
    c.fill(
        0, 0, kSize, kSize,
        [](float x, float y) {
            // A four-pointed sparkle: a star-shaped distance in polar form.
            const float dx = x - kMid, dy = y - kMid;
            const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // Reach is 28 along the axes and 5 on the diagonals. The eighth power keeps the points
            // thin: at 22.5 degrees reach is already down to about 6.4. The result is zero on the
            // outline but not a true distance away from it.
            const float reach = 5.0f + 23.0f * std::pow(std::abs(std::cos(2 * a)), 8.0f);
            return r - reach;
        },
        rgb("#ffffff"));
    return c.toImage();
}

Image bat() {
    Canvas c(kSize, kSize);
    glow(c, kMid, kMid + 2, 31, rgb("#ff8a1c"));
    glow(c, kMid, kMid + 2, 18, rgb("#ffc24a").withAlpha(0.8f));
    const Rgba body = rgb("#1b1420");
    c.fill(
        0, 0, kSize, kSize,
        [](float x, float y) {
            // Mirroring x about the middle lets one wing formula draw both sides.
            const float dx = std::abs(x - kMid);
            // Wings: a wide flat ellipse with scallops bitten from its lower edge.
            float wing = sdf::ellipse(dx, y, 14, kMid - 2, 16, 9, -0.25f);
            // The bites are cut from the wing before the parts are joined. Cutting afterwards
            // would also take pieces out of the torso.
            for (int i = 0; i < 3; ++i) wing = std::max(wing, -sdf::circle(dx, y, 8 + 8.5f * i, kMid + 11, 5.0f));
            const float torso = sdf::ellipse(x, y, kMid, kMid + 2, 5.5f, 9);
            const float head = sdf::circle(x, y, kMid, kMid - 7, 5);
            const float ears = std::min(sdf::segment(x, y, kMid - 3, kMid - 10, kMid - 5, kMid - 15, 1.5f),
                                        sdf::segment(x, y, kMid + 3, kMid - 10, kMid + 5, kMid - 15, 1.5f));
            return std::min({wing, torso, head, ears});
        },
        body);
    c.fillCircle(kMid - 2, kMid - 7.5f, 1.2f, rgb("#ffb43a"));
    c.fillCircle(kMid + 2, kMid - 7.5f, 1.2f, rgb("#ffb43a"));
    return c.toImage();
}

Image dust() {
    Canvas c(kSize, kSize);
    for (int i = 0; i < 5; ++i)
        glow(c, kMid + 14 * (hashNoise(i, 7) - 0.5f), kMid + 14 * (hashNoise(i, 8) - 0.5f), 16 + 8 * hashNoise(i, 9),
             rgb("#d9d0c1").withAlpha(0.6f));
    return c.toImage();
}

// A summer mote: a seed of pollen with a soft halo, painted white for the effect to warm.
Image mote() {
    Canvas c(kSize, kSize);
    glow(c, kMid, kMid, 28, rgb("#ffffff").withAlpha(0.5f));
    c.fillCircle(kMid, kMid, 8, rgb("#ffffff"), 2.5f);
    return c.toImage();
}

// The names must match the texture strings in ParticleFiles.cpp. Change the array size along with
// the list, as a size too large would leave blank entries at the end.
constexpr std::array<NamedArt, 10> kParticleTextures{{
    {"particle-feather", feather},
    {"particle-snow", snow},
    {"particle-petal", petal},
    {"particle-leaf", leaf},
    {"particle-spark", spark},
    {"particle-drop", drop},
    {"particle-star", star},
    {"particle-bat", bat},
    {"particle-dust", dust},
    {"particle-mote", mote},
}};

}  // namespace

// The span views a static table, so it stays valid for the whole run and nothing is painted by
// asking for it.
std::span<const NamedArt> particleTextures() { return kParticleTextures; }

}  // namespace nestovo::bake::art
