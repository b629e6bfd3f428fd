#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/WindowPlacement.h"

namespace nestovo::sdl {
namespace {

// The usable areas (panels taken off) of the screens players reported.
const ScreenRect kLaptop{0, 0, 1366, 740};
const ScreenRect kMonitor{0, 0, 1600, 870};
const ScreenRect kWide{0, 0, 1920, 1050};

TEST(WindowPlacement, TheFirstWindowFitsTheScreenInTheDesignsShape) {
    const struct {
        ScreenRect usable;
        int width, height;
    } cases[] = {
        {kLaptop, 374, 666},  // 450 x 800 was taller than the whole screen
        {kMonitor, 440, 783},
        {kWide, 450, 800},              // fits: kept as asked
        {{0, 0, 300, 2000}, 300, 533},  // a narrow screen limits by width
    };
    for (const auto& c : cases) {
        const ScreenRect size = defaultWindowSize(450, 800, c.usable);
        EXPECT_EQ(size.width, c.width) << c.usable.height;
        EXPECT_EQ(size.height, c.height) << c.usable.height;
        EXPECT_LE(size.height, c.usable.height * 0.9);
    }
    // The frame counts too: a 30-point title bar leaves less room for the inside.
    EXPECT_LE(defaultWindowSize(450, 800, kLaptop, {1, 30, 1, 1}).height + 31, kLaptop.height * 0.9);
}

TEST(WindowPlacement, AWindowPartlyOffScreenIsMovedOn) {
    const std::vector<ScreenRect> twoScreens = {{0, 0, 1920, 1050}, {1920, 0, 1366, 740}};
    const struct {
        const char* what;
        ScreenRect frame, placed;
    } cases[] = {
        {"wholly on a screen: left alone", {100, 100, 450, 800}, {100, 100, 450, 800}},
        {"the title bar above the top", {100, -20, 450, 800}, {100, 0, 450, 800}},
        {"hanging off the bottom", {100, 600, 450, 800}, {100, 250, 450, 800}},
        {"across two screens: onto the one it covers most", {1600, 100, 450, 600}, {1470, 100, 450, 600}},
        {"on a screen no longer there: onto the nearest", {5000, 3000, 450, 600}, {2836, 140, 450, 600}},
        {"too tall for the screen it is on: shrunk to it", {2000, 0, 450, 800}, {2000, 0, 450, 740}},
    };
    for (const auto& c : cases) {
        const ScreenRect placed = placeOnScreen(c.frame, twoScreens);
        EXPECT_EQ(placed, c.placed) << c.what << ": " << placed.x << ", " << placed.y << " " << placed.width << " x "
                                    << placed.height;
    }
    EXPECT_EQ(placeOnScreen({-9000, 0, 10, 10}, {}), (ScreenRect{-9000, 0, 10, 10})) << "no screens known: as it is";
}

// The window manager puts a new window's frame at the asked position and reports the inside's
// corner, inside the frame's borders. Ten launches, each keeping where the last one opened.
TEST(WindowPlacement, TheKeptPositionComesBackExactlyLaunchAfterLaunch) {
    const FrameBorders frames[] = {{1, 20, 1, 1}, {0, 37, 0, 0}, {0, 0, 0, 0}};
    for (const FrameBorders& borders : frames) {
        ScreenRect kept{300, 120, 450, 640};
        for (int launch = 0; launch < 10; ++launch) {
            const ScreenRect frame = placeOnScreen(
                {kept.x, kept.y, kept.width + borders.left + borders.right, kept.height + borders.top + borders.bottom},
                {kWide});
            const int insideX = frame.x + borders.left, insideY = frame.y + borders.top;
            const ScreenRect outer = outerFrame(insideX, insideY, kept.width, kept.height, borders);
            kept.x = outer.x;
            kept.y = outer.y;
        }
        EXPECT_EQ(kept.x, 300) << "title bar " << borders.top;
        EXPECT_EQ(kept.y, 120) << "title bar " << borders.top;
    }
}

TEST(WindowPlacement, TheSmallestWindowKeepsTwelvePixelText) {
    // 22-point text on a 1334-point-tall design: 12 pixels at 728 pixels tall.
    const ScreenRect least = minimumWindowSize(750, 1334, 22, 12, kWide);
    EXPECT_EQ(least.width, 410);
    EXPECT_EQ(least.height, 728);
    EXPECT_GE(22.0 * least.height / 1334.0, 12.0);
    // Never larger than the screen it must open on.
    const ScreenRect onSmall = minimumWindowSize(750, 1334, 22, 12, {0, 0, 800, 600});
    EXPECT_LE(onSmall.height, 600);
}

}  // namespace
}  // namespace nestovo::sdl
