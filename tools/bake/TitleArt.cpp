#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bake/BitmapFont.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/FlatArt.h"

namespace nestovo::bake::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr float kLargestWordCell = 7.0f;
constexpr float kSmallestWordCell = 3.0f;
constexpr float kWordMiddle = 324.5f;  // under the nest, above the ring's foot
// Inside the ring's dots (radius 186, dots of radius 6) with a little air.
constexpr float kRingInside = 176.0f;

bool wordFitsInRing(float width, float cell) {
    const float c = kTitleFrameSize / 2.0f;
    const float foot = kWordMiddle + BitmapFont::kGlyphHeight * cell / 2 - c;
    return width / 2 <= std::sqrt(std::max(0.0f, kRingInside * kRingInside - foot * foot));
}

struct PenDot {
    float x, y, radius;
    Rgba colour;
};

// Everything the start button is made of, in the order the pen draws it: the ring from the top,
// clockwise; the nest, left to right in two weaves; then the word, letter by letter.
std::vector<PenDot> penPath(std::string_view word) {
    std::vector<PenDot> path;
    const float c = kTitleFrameSize / 2.0f;
    const Rgba ring = rgb("#ffffff"), nest = rgb("#7a5334"), ink = rgb("#35525e");
    constexpr int ringDots = 64;
    for (int i = 0; i < ringDots; ++i) {
        const float a = -kPi / 2 + 2 * kPi * i / ringDots;
        path.push_back({c + 186 * std::cos(a), c + 186 * std::sin(a), 6.0f, ring});
    }
    // The nest sits under the egg, which the scene centres a little above the middle.
    for (int weave = 0; weave < 2; ++weave) {
        const float rx = weave == 0 ? 92.0f : 74.0f, ry = weave == 0 ? 46.0f : 34.0f;
        const float cy = weave == 0 ? 226.0f : 236.0f;
        const int dots = weave == 0 ? 22 : 17;
        for (int i = 0; i <= dots; ++i) {
            const float a = kPi - kPi * i / dots;  // lower half, left to right
            path.push_back({c + rx * std::cos(a), cy + ry * std::sin(a), weave == 0 ? 5.5f : 4.5f, nest});
        }
    }
    // The word under the nest, as large as fits inside the ring (English's five letters at the
    // full size): its lower corners are what meet the ring first.
    const std::string upper = BitmapFont::upperCase(word);
    float cell = kLargestWordCell;
    while (cell > kSmallestWordCell && !wordFitsInRing(BitmapFont::textWidth(upper, cell), cell)) cell -= 0.25f;
    const float wordX = c - BitmapFont::textWidth(upper, cell) / 2;
    const float wordTop = kWordMiddle - BitmapFont::kGlyphHeight * cell / 2;
    for (const auto& dot : BitmapFont::dots(upper, wordX, wordTop, cell))
        path.push_back({dot.x, dot.y, 3.3f * cell / kLargestWordCell, ink});
    return path;
}

}  // namespace

bool fitsStartButton(std::string_view word) {
    const std::string upper = BitmapFont::upperCase(word);
    if (upper.empty() || !BitmapFont::draws(upper)) return false;
    for (const char c : upper)
        if (c < 'A' || c > 'Z') return false;
    return wordFitsInRing(BitmapFont::textWidth(upper, kSmallestWordCell), kSmallestWordCell);
}

Image titleFrame(int k, std::string_view word) {
    const std::vector<PenDot> path = penPath(word);
    const int shown = static_cast<int>(std::ceil(path.size() * (k + 1) / static_cast<double>(kTitleFrameCount)));
    Canvas canvas(kTitleFrameSize, kTitleFrameSize);
    const float c = kTitleFrameSize / 2.0f;
    // The button's face fills in as the drawing nears its end.
    canvas.fillCircle(c, c, 180, rgb("#ffffff").withAlpha(0.28f * k / (kTitleFrameCount - 1)), 2.0f);
    for (int i = 0; i < shown && i < static_cast<int>(path.size()); ++i) {
        const PenDot& dot = path[static_cast<std::size_t>(i)];
        canvas.fillCircle(dot.x + 1.5f, dot.y + 2.0f, dot.radius, rgb("#1d3b47").withAlpha(0.22f), 1.5f);
    }
    for (int i = 0; i < shown && i < static_cast<int>(path.size()); ++i) {
        const PenDot& dot = path[static_cast<std::size_t>(i)];
        // The pen's newest dot is a little larger while the drawing goes on.
        const bool tip = i == shown - 1 && k < kTitleFrameCount - 1;
        canvas.fillCircle(dot.x, dot.y, tip ? dot.radius * 1.5f : dot.radius, dot.colour);
    }
    return canvas.toImage();
}

Image titleName() {
    // The word in the start ring's hand: white dots with the same soft shadow, a size between the
    // ring's dots and the button's word.
    const float cell = kTitleNameCell;
    Canvas canvas(kTitleNameWidth, kTitleNameHeight);
    const float left = (kTitleNameWidth - BitmapFont::textWidth(kGameName, cell)) / 2;
    const float top = (kTitleNameHeight - BitmapFont::kGlyphHeight * cell) / 2;
    const std::vector<BitmapFont::Dot> dots = BitmapFont::dots(kGameName, left, top, cell);
    const float radius = cell * 0.47f;
    for (const auto& dot : dots)
        canvas.fillCircle(dot.x + 1.5f, dot.y + 2.0f, radius, rgb("#1d3b47").withAlpha(0.22f), 1.5f);
    for (const auto& dot : dots) canvas.fillCircle(dot.x, dot.y, radius, rgb("#ffffff"));
    return canvas.toImage();
}

Image empty() { return Image(4, 4); }

}  // namespace nestovo::bake::art
