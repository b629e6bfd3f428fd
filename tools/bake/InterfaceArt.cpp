#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "levels/LevelCatalogue.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/FlatArt.h"
#include "tools/bake/SceneLayout.h"

namespace nestovo::bake::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// An egg outline: an ellipse narrowed towards its top.
float eggDistance(float x, float y, float cx, float cy, float rx, float ry) {
    const float v = std::clamp((y - cy) / ry, -1.0f, 1.0f);
    const float narrowing = 1.0f - 0.18f * (-v);  // y down: the top (v < 0) is narrower
    return sdf::ellipse(x, y, cx, cy, rx * std::min(1.0f, narrowing), ry);
}

// The strike marker: a cracked red egg on a white disc.
Image strike() {
    Canvas c(64, 64);
    c.fillCircle(32, 33, 29, rgb("#1d3b47").withAlpha(0.25f), 2.0f);
    c.fillCircle(32, 32, 28, rgb("#ffffff"));
    c.fill(
        0, 0, 64, 64, [](float x, float y) { return eggDistance(x, y, 32, 33, 15, 20); },
        [](float x, float y) { return mix(rgb("#ff6b57"), rgb("#c8322a"), std::clamp((y - 12) / 42, 0.0f, 1.0f)); });
    const std::array<std::array<float, 2>, 5> crack{{{18, 30}, {25, 35}, {30, 28}, {37, 36}, {46, 31}}};
    for (std::size_t i = 0; i + 1 < crack.size(); ++i)
        c.strokeLine(crack[i][0], crack[i][1], crack[i + 1][0], crack[i + 1][1], 2.6f, rgb("#ffffff"));
    return c.toImage();
}

// The curtain before play: a soft light wash, brighter in the middle where the start text sits,
// reaching over the whole world (the playfield and any window's margins). Soft enough to be
// painted at a third of its size on screen. The scene tints it with the level's colour.
Image curtain() {
    constexpr int w = 1200, h = 1200;
    constexpr float pointsPerPixel = static_cast<float>(layout::kWorldWidth) / w;
    constexpr float sceneW = layout::kSceneWidth, sceneH = layout::kSceneHeight;
    Canvas c(w, h);
    c.fill(
        0, 0, w, h, [](float, float) { return -1000.0f; },
        [=](float x, float y) {
            const float px = (x - w / 2.0f) * pointsPerPixel, py = (y - h / 2.0f) * pointsPerPixel;
            const float d = std::hypot(px / sceneW, py / sceneH);
            const float grain = 0.03f * (valueNoise(px / 60, py / 60, 5) - 0.5f);
            return mix(rgb("#ffffff"), rgb("#dfe9ec"), std::clamp(d * 1.6f + grain, 0.0f, 1.0f));
        });
    // A few faint feathers drifting across the wash.
    for (int i = 0; i < 14; ++i) {
        const float x = w / 2.0f + (sceneW * hashNoise(i, 1) - sceneW / 2) / pointsPerPixel;
        const float y = h / 2.0f + (sceneH * hashNoise(i, 2) - sceneH / 2) / pointsPerPixel;
        c.fillEllipse(x, y, 34 / pointsPerPixel, 10 / pointsPerPixel, rgb("#ffffff").withAlpha(0.55f),
                      kPi * hashNoise(i, 3), 1.5f);
    }
    return c.toImage();
}

// The journal page: paper with a header band and an empty nest ring for each slot.
Image journalFrame() {
    const int w = layout::kJournalFrameWidth, h = layout::kJournalFrameHeight;
    Canvas c(w, h);
    c.fillRoundRect(6, 10, w - 2.0f, h - 2.0f, 30, rgb("#000000").withAlpha(0.3f), 6.0f);
    c.fill(
        0, 0, w, h, [=](float x, float y) { return sdf::roundRect(x, y, 4, 4, w - 4.0f, h - 6.0f, 28); },
        [](float x, float y) {
            const float grain = 0.05f * (valueNoise(x / 9, y / 9, 21) - 0.5f);
            return mix(rgb("#fbf6ea"), rgb("#efe4cc"), std::clamp(y / 640.0f + grain, 0.0f, 1.0f));
        });
    c.fill(
        0, 0, w, h,
        [=](float x, float y) {
            const float outer = sdf::roundRect(x, y, 18, 18, w - 18.0f, h - 20.0f, 18);
            return std::abs(outer) - 1.5f;
        },
        rgb("#b89b6a"));
    // Header band: a dotted rule with an egg in the middle.
    const auto toImageY = [&](double sceneY) {
        return static_cast<float>(h / 2.0 - (sceneY - layout::kJournalFrameY));
    };
    const auto toImageX = [&](double sceneX) { return static_cast<float>(w / 2.0 + sceneX); };
    const float bandY = toImageY(layout::kJournalGridCentreY + layout::kSlotPitchY * 4 + 62);
    for (int i = 0; i < 26; ++i) {
        const float x = 70.0f + i * 23.0f;
        if (std::abs(x - w / 2.0f) < 40) continue;
        c.fillCircle(x, bandY, 3.2f, rgb("#8a6b43"));
    }
    c.fill(
        0, 0, w, h, [=](float x, float y) { return eggDistance(x, y, w / 2.0f, bandY, 17, 23); },
        [](float, float y) { return mix(rgb("#bfe3f0"), rgb("#7fb9cc"), 0.5f); });
    for (int n = 0; n < layout::kJournalSlots; ++n) {
        const auto slot = layout::journalSlot(n);
        const float x = toImageX(slot.x), y = toImageY(slot.y);
        c.fillEllipse(x, y + 14, 22, 9, rgb("#c9b48c").withAlpha(0.55f), 0.0f, 2.0f);
        c.fill(
            x - 26, y - 30, x + 26, y + 30,
            [=](float px, float py) { return std::abs(sdf::ellipse(px, py, x, y, 21, 26)) - 1.0f; },
            rgb("#cdb88f").withAlpha(0.6f));
    }
    return c.toImage();
}

// Behind the journal page: a deep evening shade over the whole world that lets the scene show
// through a little. Smooth, so a small picture stretched over the world is enough.
Image gameOverOverlay() {
    constexpr int size = 256;
    constexpr float pointsPerPixel = static_cast<float>(layout::kWorldWidth) / size;
    Canvas c(size, size);
    c.fill(
        0, 0, size, size, [](float, float) { return -1000.0f; },
        [=](float x, float y) {
            const float px = (x - size / 2.0f) * pointsPerPixel, py = (y - size / 2.0f) * pointsPerPixel;
            const float d = std::hypot(px / layout::kSceneWidth, py / layout::kSceneHeight);
            return mix(rgb("#163748"), rgb("#0b1d27"), std::clamp(d * 1.4f, 0.0f, 1.0f)).withAlpha(0.86f);
        });
    return c.toImage();
}

// A strip of land at the bottom of a level: two rows of soft hills in the season's colours, as
// wide as the world; the playfield's 750 points are its middle. Painted at `scale` pixels a point.
Image backdrop(const char* far, const char* near, const char* tint, float scale = 1.0f) {
    const float w = layout::kBackdropWidth, h = layout::kBackdropHeight;
    const float middle = (w - layout::kSceneWidth) / 2.0f;
    Canvas c(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
    const float iw = static_cast<float>(c.width()), ih = static_cast<float>(c.height());
    // A warm haze low in the sky behind the hills: a soft glow by day, and the first light that
    // comes back at dawn, when the land brightens before the sky has lost its night colour.
    c.fill(
        0, 0, iw, ih, [](float, float) { return -1000.0f; },
        [scale](float, float py) {
            const float y = py / scale;
            const float t = std::clamp((y - 20.0f) / 250.0f, 0.0f, 1.0f);
            return mix(rgb("#ffe0b0"), rgb("#ffa868"), t).withAlpha(0.8f * t * t);
        });
    auto hills = [&](float baseY, float height, int seed, Rgba top, Rgba bottom) {
        c.fill(
            0, 0, iw, ih,
            [=](float px, float py) {
                const float sx = px / scale - middle, y = py / scale;
                const float ridge = baseY - height * (0.55f + 0.45f * std::sin(sx / 130.0f + seed)) -
                                    18.0f * valueNoise(sx / 70.0f, 0.5f, seed);
                return (ridge - y) * scale;
            },
            [=](float, float py) {
                const float y = py / scale;
                return mix(top, bottom, std::clamp((y - baseY + height) / (h - baseY + height), 0.0f, 1.0f));
            },
            2.0f);
    };
    hills(260, 90, 3, rgb(far).withAlpha(0.8f), rgb(tint).withAlpha(0.9f));
    hills(360, 80, 7, rgb(near), rgb(tint));
    return c.toImage();
}

struct SeasonColours {
    const char *far, *near, *tint;
};

SeasonColours seasonColours(int season) {
    switch (season) {
        case levels::kWinter: return {"#e9f1f6", "#ffffff", "#d6e2ea"};
        case levels::kSummer: return {"#c8d778", "#a9c65a", "#86a843"};
        case levels::kAutumn: return {"#e0a45a", "#c9823f", "#9e5f2c"};
        default: return {"#a9d48a", "#8cc46a", "#6da54f"};
    }
}

Image seasonBackdrop(int season) {
    const SeasonColours c = seasonColours(season);
    return backdrop(c.far, c.near, c.tint);
}

// The title's hills: the spring landscape at the title's own resolution. It is the first
// picture the game shows, and decoding it is most of the time to the first frame; the title's
// landscape lies behind everything else and is soft, so fewer pixels do.
Image titleHills() {
    const SeasonColours c = seasonColours(levels::kSpring);
    return backdrop(c.far, c.near, c.tint, kTitleHillsScale);
}

Image backdropWinter() { return seasonBackdrop(levels::kWinter); }
Image backdropSpring() { return seasonBackdrop(levels::kSpring); }
Image backdropSummer() { return seasonBackdrop(levels::kSummer); }
Image backdropAutumn() { return seasonBackdrop(levels::kAutumn); }

// The speaker in the window's corner: a white loudspeaker on a dark plate, with sound waves when
// the sound is on and a cross when it is muted.
Image speaker(bool on) {
    constexpr int s = 128;
    Canvas c(s, s);
    c.fillCircle(64, 64, 60, rgb("#10141a").withAlpha(0.7f), 1.5f);
    const Rgba ink = rgb("#ffffff");
    c.fillRoundRect(30, 50, 48, 78, 3, ink);
    c.fill(
        0, 0, s, s,
        [](float x, float y) {
            // The cone: a trapezoid widening to the right.
            const float t = std::clamp((x - 44) / 26, 0.0f, 1.0f);
            const float half = 14 + 20 * t;
            return std::max({44 - x, x - 70, std::abs(y - 64) - half});
        },
        ink);
    if (on) {
        for (const float r : {16.0f, 28.0f}) {
            c.fill(
                0, 0, s, s,
                [=](float x, float y) {
                    const float ring = std::abs(sdf::circle(x, y, 70, 64, r)) - 3.2f;
                    return std::max(ring, std::abs(y - 64) - (x - 70) * 1.1f);
                },
                ink);
        }
    } else {
        c.strokeLine(82, 50, 106, 78, 6.0f, rgb("#ff6b57"));
        c.strokeLine(106, 50, 82, 78, 6.0f, rgb("#ff6b57"));
    }
    return c.toImage();
}

Image speakerOn() { return speaker(true); }
Image speakerOff() { return speaker(false); }

// The pause button beside the speaker on touch screens (which have no Esc or P): two white bars
// on the speaker's dark plate.
Image pauseButton() {
    constexpr int s = 128;
    Canvas c(s, s);
    c.fillCircle(64, 64, 60, rgb("#10141a").withAlpha(0.7f), 1.5f);
    const Rgba ink = rgb("#ffffff");
    c.fillRoundRect(42, 38, 58, 90, 4, ink);
    c.fillRoundRect(70, 38, 86, 90, 4, ink);
    return c.toImage();
}

// The reset button: a white pill with a circling arrow (no words, so no translation needed).
Image resetButton() {
    Canvas c(220, 88);
    c.fillRoundRect(4, 8, 216, 86, 39, rgb("#1d3b47").withAlpha(0.25f), 3.0f);
    c.fillRoundRect(4, 4, 216, 82, 39, rgb("#ffffff"));
    const Rgba ink = rgb("#35525e");
    c.fill(
        70, 10, 150, 80,
        [](float x, float y) {
            const float ring = std::abs(sdf::circle(x, y, 110, 43, 22)) - 4.0f;
            // Open the ring at its upper right, where the arrow head goes.
            const float a = std::atan2(y - 43, x - 110);
            return (a > -1.2f && a < -0.2f) ? std::max(ring, 3.0f) : ring;
        },
        ink);
    const float ax = 110 + 22 * std::cos(-0.2f), ay = 43 + 22 * std::sin(-0.2f);
    c.fill(
        ax - 14, ay - 14, ax + 14, ay + 14,
        [=](float x, float y) {
            // A small triangle pointing up along the ring.
            const float u = x - ax, v = y - ay;
            return std::max({v - 6.0f, -v * 0.6f + std::abs(u) * 1.1f - 8.0f, -(v + 10.0f)});
        },
        ink);
    return c.toImage();
}

constexpr std::array<NamedArt, 14> kInterface{{
    {"strike", strike},
    {"curtain", curtain},
    {"overlay-gameover", gameOverOverlay},
    {"journal-frame", journalFrame},
    {"backdrop-winter", backdropWinter},
    {"backdrop-spring", backdropSpring},
    {"backdrop-summer", backdropSummer},
    {"backdrop-autumn", backdropAutumn},
    {kTitleHillsImage, titleHills},
    {"button-reset", resetButton},
    {"icon", icon},
    {"speaker-on", speakerOn},
    {"speaker-off", speakerOff},
    {"pause", pauseButton},
}};

}  // namespace

std::span<const NamedArt> interfaceArt() { return kInterface; }

const char* backdropGroundColor(int season) { return seasonColours(season).tint; }

namespace {

// The icon at its largest size, 512 × 512.
Image paintedIcon() {
    constexpr int s = 512;
    Canvas c(s, s);
    c.fill(
        0, 0, s, s, [](float x, float y) { return sdf::roundRect(x, y, 16, 16, s - 16.0f, s - 16.0f, 96); },
        [](float, float y) { return mix(rgb("#cfe8ee"), rgb("#8fc3cf"), y / s); });
    // A nest holding a speckled blue egg, under a little sun.
    c.fillCircle(390, 130, 52, rgb("#ffe9a8"), 2.0f);
    c.fill(
        0, 0, s, s, [](float x, float y) { return eggDistance(x, y, 256, 250, 92, 122); },
        [](float x, float y) {
            const float t = std::clamp((x - 160) / 200 * 0.5f + (y - 130) / 250 * 0.5f, 0.0f, 1.0f);
            return mix(rgb("#d7f0f8"), rgb("#6fb3c9"), t);
        });
    for (int i = 0; i < 18; ++i) {
        const float x = 256 + 140 * (hashNoise(i, 31) - 0.5f), y = 250 + 190 * (hashNoise(i, 32) - 0.5f);
        if (eggDistance(x, y, 256, 250, 92, 122) < -8)
            c.fillCircle(x, y, 3 + 4 * hashNoise(i, 33), rgb("#3f6f80").withAlpha(0.7f));
    }
    c.fill(
        0, 0, s, s, [](float x, float y) { return std::max(sdf::ellipse(x, y, 256, 350, 170, 90), 330.0f - y); },
        [](float x, float y) {
            const float weave = 0.5f + 0.5f * std::sin(x / 9.0f + std::sin(y / 7.0f) * 2.0f);
            return mix(rgb("#8a5a32"), rgb("#b98350"), weave);
        });
    for (int i = 0; i < 7; ++i) {
        const float y = 352 + i * 10.0f;
        c.strokeLine(256 - 160 + i * 8.0f, y, 256 + 160 - i * 8.0f, y + 4, 3.0f, rgb("#6d4422").withAlpha(0.5f));
    }
    return c.toImage();
}

Image scaledTo(const Image& picture, int size) {
    Canvas small(size, size);
    small.drawImage(picture, 0, 0, static_cast<float>(size), static_cast<float>(size));
    return small.toImage();
}

}  // namespace

Image iconAt(int size) {
    // Halved step by step (each step averages 2 × 2 pixels), so the small sizes keep smooth edges
    // where one bilinear step from 512 down to 48 would skip most of the picture's pixels.
    Image picture = paintedIcon();
    while (picture.width / 2 >= size) picture = scaledTo(picture, picture.width / 2);
    return picture.width == size ? picture : scaledTo(picture, size);
}

Image icon() { return iconAt(kIconSize); }

}  // namespace nestovo::bake::art
