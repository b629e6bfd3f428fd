/*
 * Renders perches, birds, eggs and decoys in memory and checks measured properties of the pixels
 * instead of comparing them with stored pictures. The small helpers reduce an image to numbers:
 * how much is solid, its bounding box, its average colour and how far it differs from another
 * image. The frame tests also project the bird's stand point through the same tower camera the
 * frame number selects, which ties the geometry to the drawn pixels. The last test renders on two
 * threads at once and expects byte-identical results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/bake/art3d/Art3D.h"
#include "tools/bake/art3d/Tower.h"

namespace {

namespace art3d = nestovo::bake::art3d;
using nestovo::bake::Image;

const std::vector<std::string> kFamilies = {"house01",   "house02",   "house03",  "house04",  "log01",    "log02",
                                            "log03",     "log04",     "cheese01", "cheese02", "cheese03", "melon01",
                                            "melon02",   "melon03",   "cactus01", "donut01",  "donut02",  "donut03",
                                            "pumpkin01", "pumpkin02", "pumpkin03"};
// The hummingbird is absent because the bird renderers refuse it; it has an egg only.
const std::vector<std::string> kPrefixes = {
    "black-bird", "black-capped-chickadee", "jay",          "cardinal",     "dove",
    "flicker",    "monk-parakeet",          "pine-warbler", "purple-finch", "scissor-tailed-flycatcher",
    "cowbird"};
// Order matters: the egg test picks entry 0, the black-bird, and entry 11, the hummingbird, by
// index to compare their sizes.
const std::vector<std::string> kEggTypes = {
    "black-bird",   "black-capped-chickadee",    "jay",          "cardinal", "flicker", "monk-parakeet",
    "pine-warbler", "scissor-tailed-flycatcher", "purple-finch", "dove",     "cowbird", "hummingbird"};
// Frames whose front end is on the visible side, including both edges of the hidden run.
const std::vector<int> kVisibleFrames = {0, 5, 10, 47, 55, 64, 71};

// Outside the picture counts as fully transparent, so callers can probe around a projected point
// without checking bounds first.
int alphaAt(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.pixel(x, y)[3];
}

// A pixel counts as solid from alpha 128, about half covered, so soft edges add roughly their true
// area.
int opaqueCount(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += image.pixel(x, y)[3] >= 128;
    return n;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

/// The average colour of the solid pixels.
Rgb meanColour(const Image& image) {
    // Pixels below alpha 250 are left out so that soft edges don't pull the average. A picture
    // with no solid pixel gives black, because the division is skipped.
    Rgb sum;
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto* p = image.pixel(x, y);
            if (p[3] < 250) continue;
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
            ++n;
        }
    if (n > 0) sum = {sum.r / n, sum.g / n, sum.b / n};
    return sum;
}

// Straight-line distance in 0 to 255 colour units: colours that differ by 3 in red and 4 in green
// are 5 apart.
double distance(Rgb a, Rgb b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

/// Share of pixels that differ clearly (coverage or colour) between two pictures of one size.
double differingShare(const Image& a, const Image& b) {
    // The share is taken over pixels drawn in at least one picture, so empty background doesn't
    // dilute it: 4 clear differences among 200 drawn pixels give 0.02, whatever the frame size.
    // The loops run over the size of a, so b must be at least as large.
    int differ = 0, any = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto* p = a.pixel(x, y);
            const auto* q = b.pixel(x, y);
            if (p[3] == 0 && q[3] == 0) continue;
            ++any;
            // Starts from the gap in coverage. Colour is compared only where both pixels show
            // something, since the colour stored under zero alpha is never seen. A gap of exactly
            // 40 still counts as equal.
            int d = std::abs(p[3] - q[3]);
            if (p[3] > 0 && q[3] > 0)
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(p[c] - q[c]));
            differ += d > 40;
        }
    // Two blank pictures score 0, so the tests that demand a difference fail on them instead of
    // dividing by zero.
    return any == 0 ? 0.0 : static_cast<double>(differ) / any;
}

// Starts inside out, so the first solid pixel sets all four sides. A blank picture keeps maxX and
// maxY at -1, which fails the tests' lower bounds on reach.
struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

Box opaqueBox(const Image& image) {
    Box b;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] >= 128) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

// Demands alpha of exactly 0, so even a faint background tint at a corner fails.
bool cornersClear(const Image& image) {
    return alphaAt(image, 0, 0) == 0 && alphaAt(image, image.width - 1, 0) == 0 &&
           alphaAt(image, 0, image.height - 1) == 0 && alphaAt(image, image.width - 1, image.height - 1) == 0;
}

// ------------------------------------------------------------------------------------- the turning tower

TEST(TowerGeometry, FrontEndIsBehindTheAxisExactlyOnTheHiddenRun) {
    // Frames 11 to 46 are 36 of the 72, exactly half a turn. Checking every frame pins both edges:
    // 10 and 47 must still be in front.
    for (int k = 0; k < 72; ++k) {
        const double depth = art3d::project(art3d::towerCamera(k), art3d::kBirdStand).z;  // + toward the viewer
        const bool hidden = k >= 11 && k <= 46;
        EXPECT_EQ(depth < 0, hidden) << "frame " << k;
    }
}

TEST(TowerGeometry, HiddenRunIsCentredOnStraightBehind) {
    // Frames 28 and 29 straddle straight behind: mirror images about the axis.
    const double axis = art3d::kPerchFrameWidth / 2.0;
    // The hidden run is centred on (11 + 46) / 2 = 28.5, so 28 and 29 lie half a step either side:
    // equal depth, and opposite offsets from the axis.
    const auto a = art3d::project(art3d::towerCamera(28), art3d::kBirdStand);
    const auto b = art3d::project(art3d::towerCamera(29), art3d::kBirdStand);
    EXPECT_NEAR(a.x - axis, -(b.x - axis), 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
    // Frame 0 points right and toward the viewer; frame 64.5 would point straight at the viewer.
    const auto zero = art3d::project(art3d::towerCamera(0), art3d::kBirdStand);
    // The checks above would also hold for a tower turning the other way. The sign of x here is
    // what fixes the direction of the turn.
    EXPECT_GT(zero.x, axis + 50);
    EXPECT_GT(zero.z, 50);
}

// ------------------------------------------------------------------------------------- perches

TEST(PerchFrames, HaveTheFrameSizeAClearBackgroundAndThePoleOnTheAxis) {
    for (const std::string& family : kFamilies) {
        for (int k : {0, 30, 64}) {
            const Image image = art3d::renderPerchFrame(family, k);
            // The size is asserted first, since the probes below are placed from the frame
            // constants and would mean nothing in a picture of another size.
            ASSERT_EQ(image.width, art3d::kPerchFrameWidth) << family;
            ASSERT_EQ(image.height, art3d::kPerchFrameHeight) << family;
            EXPECT_TRUE(cornersClear(image)) << family << " frame " << k;
            // The pole passes through the mount point, above and below it.
            const int axis = art3d::kPerchFrameWidth / 2;
            // Full alpha is required at all three heights, so the pole has to be solid there and
            // not merely an edge, whichever way the perch points.
            for (int dy : {-18, 0, 18})
                EXPECT_EQ(alphaAt(image, axis, art3d::kPerchMountY + dy), 255) << family << " frame " << k;
        }
    }
}

TEST(PerchFrames, StayWithinTheirShareOfTheTower) {
    // Perches are stacked 45 points apart: each keeps a modest height and reaches about 150 out.
    for (const std::string& family : kFamilies) {
        // Frame 10 is 17.5 steps of 5 degrees past straight at the viewer, or 87.5 degrees. The
        // perch is then almost square to the view, so its width on screen is nearly its true
        // reach.
        const Box side = opaqueBox(art3d::renderPerchFrame(family, 10));
        const int axis = art3d::kPerchFrameWidth / 2;
        // A blank frame fails here too: its maxX of -1 makes the reach negative.
        EXPECT_GE(side.maxX - axis, 135) << family;
        EXPECT_LE(side.maxX - axis, 160) << family;
        EXPECT_LE(side.maxY - side.minY, 80) << family;
    }
}

TEST(PerchFrames, EveryPerchHoldsItsBirdUp) {
    // Right below the point where a bird's feet rest there is perch, at every visible frame.
    for (const std::string& family : kFamilies) {
        for (int k : kVisibleFrames) {
            const Image image = art3d::renderPerchFrame(family, k);
            // Uses the same camera as the frame just rendered, so the point lands where a bird's
            // feet would be in this very picture.
            const auto stand = art3d::project(art3d::towerCamera(k), art3d::kBirdStand);
            const int sx = static_cast<int>(std::lround(stand.x)), sy = static_cast<int>(std::lround(stand.y));
            bool held = false;
            // Searches 7 columns by 8 rows, from 2 rows above the point to 5 below, as rows count
            // downward. One fully opaque pixel is enough and ends both loops.
            for (int y = sy - 2; y <= sy + 5 && !held; ++y)
                for (int x = sx - 3; x <= sx + 3 && !held; ++x) held = alphaAt(image, x, y) == 255;
            EXPECT_TRUE(held) << family << " frame " << k;
        }
    }
}

// One step is only 5 degrees, so the bar is low: 2 percent of the drawn pixels. Two identical
// frames would score 0.
TEST(PerchFrames, TurnFromFrameToFrame) {
    for (const std::string& family : {std::string("log01"), std::string("pumpkin03")}) {
        const Image a = art3d::renderPerchFrame(family, 0);
        const Image b = art3d::renderPerchFrame(family, 1);
        EXPECT_GT(differingShare(a, b), 0.02) << family;
    }
}

// Compares all 210 pairs of the 21 entries, so variants of one family, such as log01 and log02,
// must differ as clearly as two families do.
TEST(PerchFrames, EveryFamilyAndVariantLooksDifferent) {
    std::vector<Image> images;
    for (const std::string& family : kFamilies) images.push_back(art3d::renderPerchFrame(family, 5));
    for (std::size_t i = 0; i < images.size(); ++i)
        for (std::size_t j = i + 1; j < images.size(); ++j)
            EXPECT_GT(differingShare(images[i], images[j]), 0.15) << kFamilies[i] << " vs " << kFamilies[j];
}

// Perches fall back to some drawing for an unknown name, unlike birds and eggs, which throw.
TEST(PerchFrames, UnknownFamilyStillDrawsAPerch) {
    const Image image = art3d::renderPerchFrame("no-such-family", 3);
    EXPECT_GT(opaqueCount(image), 1000);
}

// ------------------------------------------------------------------------------------- birds

TEST(BirdFrames, StandOnTheFrontEndOfTheirPerch) {
    for (const std::string& prefix : kPrefixes) {
        for (int k : kVisibleFrames) {
            const Image image = art3d::renderBirdFrame(prefix, k);
            ASSERT_EQ(image.width, art3d::kPerchFrameWidth);
            ASSERT_EQ(image.height, art3d::kPerchFrameHeight);
            EXPECT_TRUE(cornersClear(image));
            // Bird and perch frames share one size and one camera, so the stand point projected
            // for the perch holds for the bird's picture as well.
            const auto stand = art3d::project(art3d::towerCamera(k), art3d::kBirdStand);
            const Box box = opaqueBox(image);
            EXPECT_LE(box.minX, stand.x) << prefix << " frame " << k;
            EXPECT_GE(box.maxX, stand.x) << prefix << " frame " << k;
            // Feet on the perch: right above the stand point the bird reaches down to it, not short of
            // it (a long tail may hang lower: behind the feet when the bird faces the viewer, and
            // further back otherwise).
            int feet = -1;
            // Rows are scanned downward over an 11-pixel-wide strip, so feet ends as the lowest
            // solid row, tail included. With stand.y at 200, touches needs a solid pixel somewhere
            // in rows 196 to 204. A strip with nothing solid leaves feet at -1 and fails both
            // checks.
            bool touches = false;
            for (int y = 0; y < image.height; ++y)
                for (int x = static_cast<int>(stand.x) - 5; x <= static_cast<int>(stand.x) + 5; ++x)
                    if (alphaAt(image, x, y) >= 128) {
                        feet = y;
                        touches = touches || std::abs(y - stand.y) <= 4;
                    }
            EXPECT_TRUE(touches) << prefix << " frame " << k;
            EXPECT_GE(feet, stand.y - 4) << prefix << " frame " << k;
            // The bottom row must stay free of solid pixels, otherwise a long tail would be cut
            // off by the frame.
            EXPECT_LT(box.maxY, image.height - 1) << prefix << " frame " << k;
            // Tall enough to read on the tower, short of the frame's top.
            EXPECT_GE(stand.y - box.minY, 30) << prefix;
            EXPECT_GT(box.minY, 0) << prefix;
        }
    }
}

TEST(BirdFrames, EverySpeciesHasItsOwnColours) {
    // Seen from the front (frame 64) and the side (frame 5).
    for (int k : {5, 64}) {
        // Collected afresh for each view, so birds are compared only with others seen from the
        // same side: 55 pairs per view.
        std::vector<Image> images;
        for (const std::string& prefix : kPrefixes) images.push_back(art3d::renderBirdFrame(prefix, k));
        for (std::size_t i = 0; i < images.size(); ++i)
            for (std::size_t j = i + 1; j < images.size(); ++j)
                EXPECT_GT(differingShare(images[i], images[j]), 0.2)
                    << kPrefixes[i] << " vs " << kPrefixes[j] << " frame " << k;
    }
}

// A species without art is an error of the bake, never some other bird or a plain egg.
TEST(SpeciesArt, EveryCatalogueSpeciesHasItsArtAndOthersAreRefused) {
    // An empty list means no species lacks art. The refused names include the hummingbird, which
    // has an egg but no bird art, and "flycatcher", which is only the tail of a known name, so a
    // partial match must not be accepted.
    EXPECT_EQ(art3d::missingSpeciesArt(), std::vector<std::string>{});
    for (const char* type : {"hummingbird", "flycatcher", "emu", ""}) {
        EXPECT_THROW(art3d::renderBirdFrame(type, 3), std::invalid_argument) << type;
        EXPECT_THROW(art3d::renderBirdPreview(type, 9), std::invalid_argument) << type;
    }
    // The hummingbird isn't in this list, since its egg does exist. "Jay" shows that names are
    // matched with their case.
    for (const char* type : {"emu", "", "Jay"}) EXPECT_THROW(art3d::renderEgg(type), std::invalid_argument) << type;
}

TEST(BirdPreviews, JournalPictureIsLargeAndWhole) {
    for (const std::string& prefix : kPrefixes) {
        const Image journal = art3d::renderBirdPreview(prefix, 9);
        ASSERT_EQ(journal.width, art3d::kPreviewSize);
        ASSERT_EQ(journal.height, art3d::kPreviewSize);
        EXPECT_TRUE(cornersClear(journal));
        const Box box = opaqueBox(journal);
        // Large means that more than a tenth of the square is solid; the four strict bounds below
        // keep solid pixels off every border, so nothing is cropped.
        EXPECT_GT(opaqueCount(journal), art3d::kPreviewSize * art3d::kPreviewSize / 10) << prefix;
        EXPECT_GT(box.minX, 0) << prefix;
        EXPECT_LT(box.maxX, art3d::kPreviewSize - 1) << prefix;
        EXPECT_GT(box.minY, 0) << prefix;
        EXPECT_LT(box.maxY, art3d::kPreviewSize - 1) << prefix;
    }
}

TEST(BirdPreviews, HopFlapAndLookAround) {
    // The longest tail, a crest and a plain bird.
    for (const std::string& prefix :
         {std::string("scissor-tailed-flycatcher"), std::string("jay"), std::string("dove")}) {
        // Ten poses, 0 to 9. Rows count downward, so the hop shows as a bottom edge in frame 2
        // more than 20 rows above that of frame 0.
        std::vector<Image> frames;
        for (int k = 0; k < 10; ++k) frames.push_back(art3d::renderBirdPreview(prefix, k));
        for (const Image& f : frames) EXPECT_TRUE(cornersClear(f)) << prefix;
        // The hop lifts the bird; every frame moves something.
        EXPECT_LT(opaqueBox(frames[2]).maxY, opaqueBox(frames[0]).maxY - 20) << prefix;
        // The bar is only half a percent because some steps may move very little; it still catches
        // a repeated frame.
        for (int k = 1; k < 10; ++k)
            EXPECT_GT(differingShare(frames[k - 1], frames[k]), 0.005) << prefix << " frame " << k;
    }
}

// ------------------------------------------------------------------------------------- eggs and decoys

TEST(Eggs, EachSpeciesEggHasItsOwnColour) {
    std::vector<Image> eggs;
    for (const std::string& type : kEggTypes) {
        eggs.push_back(art3d::renderEgg(type));
        ASSERT_EQ(eggs.back().width, art3d::kEggWidth);
        ASSERT_EQ(eggs.back().height, art3d::kEggHeight);
        EXPECT_TRUE(cornersClear(eggs.back())) << type;
    }
    for (std::size_t i = 0; i < eggs.size(); ++i)
        for (std::size_t j = i + 1; j < eggs.size(); ++j) {
            // Eggs whose solid areas differ by 150 pixels or more are told apart by size alone.
            // Otherwise the average colour or the pattern has to differ: areas of 900 and 1000
            // with averages exactly 5.0 apart still need over a quarter of their pixels to differ.
            const bool sameSize = std::abs(opaqueCount(eggs[i]) - opaqueCount(eggs[j])) < 150;
            const double apart = distance(meanColour(eggs[i]), meanColour(eggs[j]));
            EXPECT_TRUE(!sameSize || apart > 5.0 || differingShare(eggs[i], eggs[j]) > 0.25)
                << i << " vs " << j << ": colour distance " << apart;
        }
    // The hummingbird's egg is tiny.
    EXPECT_LT(opaqueCount(eggs[11]), opaqueCount(eggs[0]) / 3);
}

TEST(Eggs, EdgesKeepTheirColourInStraightAlpha) {
    const Image egg = art3d::renderEgg("flicker");
    int edges = 0;
    for (int y = 0; y < egg.height; ++y)
        for (int x = 0; x < egg.width; ++x) {
            const auto* p = egg.pixel(x, y);
            // Only partly covered pixels are of interest. In straight alpha they keep the shell's
            // full colour; multiplied by alpha, a channel of 200 at alpha 64 would be stored as
            // about 50 and fail the bound of 110.
            if (p[3] == 0 || p[3] == 255) continue;
            ++edges;
            EXPECT_GT(std::min({p[0], p[1], p[2]}), 110) << x << "," << y;
        }
    // Without this, an egg with hard edges would pass by never reaching the colour check.
    EXPECT_GT(edges, 20);
}

TEST(Decoys, FourteenDifferentObjects) {
    std::vector<Image> decoys;
    for (int k = 0; k < 14; ++k) {
        decoys.push_back(art3d::renderDecoy(k));
        ASSERT_EQ(decoys.back().width, art3d::kDecoySize);
        ASSERT_EQ(decoys.back().height, art3d::kDecoySize);
        EXPECT_TRUE(cornersClear(decoys.back())) << k;
        // More than an eighth of the square must be solid, which rules out blank or speck-sized
        // decoys.
        EXPECT_GT(opaqueCount(decoys.back()), art3d::kDecoySize * art3d::kDecoySize / 8) << k;
    }
    for (int i = 0; i < 14; ++i)
        for (int j = i + 1; j < 14; ++j) EXPECT_GT(differingShare(decoys[i], decoys[j]), 0.1) << i << " vs " << j;
    // Numbers out of range draw the nearest decoy rather than nothing.
    EXPECT_EQ(art3d::renderDecoy(99).rgba, decoys[13].rgba);
    EXPECT_EQ(art3d::renderDecoy(-1).rgba, decoys[0].rgba);
}

// ------------------------------------------------------------------------------------- the renderer

TEST(Rendering, IsTheSameFromAnyThreadInAnyOrder) {
    // The baker renders on several threads; pictures must not depend on which ran first.
    const std::vector<std::string> families = {"cheese01", "donut03", "house02", "melon02"};
    // The reference pictures, finished before the second thread starts.
    std::vector<Image> alone;
    for (const std::string& f : families) alone.push_back(art3d::renderPerchFrame(f, 7));
    // Sized in advance so that each thread writes only to elements that already exist; growing a
    // vector while the other thread runs would be a data race.
    std::vector<Image> together(families.size());
    std::vector<Image> birds(families.size());
    std::thread other([&] {
        // Counts down with an unsigned index: the test comes before the decrement, so 4 entries
        // are visited as 3, 2, 1, 0 and the loop ends without wrapping.
        for (std::size_t i = families.size(); i-- > 0;) together[i] = art3d::renderPerchFrame(families[i], 7);
    });
    // Birds are drawn here while the other thread draws perches, so different kinds of picture
    // overlap in time. Entries are paired by index, so families must not outgrow kPrefixes.
    for (std::size_t i = 0; i < families.size(); ++i) birds[i] = art3d::renderBirdFrame(kPrefixes[i], 7);
    // The lambda holds references to locals, so nothing may read together, or leave the test,
    // before this join.
    other.join();
    for (std::size_t i = 0; i < families.size(); ++i) EXPECT_EQ(alone[i].rgba, together[i].rgba) << families[i];
    EXPECT_EQ(birds[2].rgba, art3d::renderBirdFrame(kPrefixes[2], 7).rgba);
}

}  // namespace
