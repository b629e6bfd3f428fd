/*
 * Renders a chosen set of the baker's pictures and lays them out in a labelled grid. selection
 * paints the pictures first and keeps them in memory, grouped under headings; contactSheet then
 * measures the groups, creates a canvas of that height and draws them from top to bottom. The
 * measuring and drawing passes work out rows separately and have to agree.
 */
#include "tools/bake/ContactSheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "birds/BirdFrames.h"
#include "birds/Catalogue.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelTextures.h"
#include "tools/bake/BitmapFont.h"
#include "tools/bake/BundleContents.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/FlatArt.h"
#include "tools/bake/art3d/Art3D.h"

namespace nestovo::bake {

namespace {

// Sizes are in pixels. A cell's 170 rows hold the 140 of the picture, a gap of 6 and 24 for the
// label, so a taller thumbnail needs a taller cell.
constexpr int kColumns = 8;
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 170;
constexpr int kThumbHeight = 140;
constexpr int kHeadingHeight = 40;
constexpr int kMargin = 20;

struct Item {
    std::string label;
    Image image;
};

struct Section {
    std::string heading;
    std::vector<Item> items;
};

// Sections appear on the sheet in the order they are pushed here. Names and pictures come from
// separate calls, so both must be given the same index, or a label would name another picture.
std::vector<Section> selection() {
    std::vector<Section> sections;

    Section birdFrames{"BIRDS: ROTATION FRAME 0 AND JOURNAL PICTURE", {}};
    for (const birds::Species& species : birds::speciesCatalogue()) {
        // Species without frames of their own are left out, so they add no cells.
        if (!species.hasOwnFrames()) continue;
        birdFrames.items.push_back(
            {birds::rotationFrameNames(species.type)[0], art3d::renderBirdFrame(species.type, 0)});
        birdFrames.items.push_back(
            {birds::previewFrameNames(species.type)[9], art3d::renderBirdPreview(species.type, 9)});
    }
    sections.push_back(std::move(birdFrames));

    Section eggs{"EGGS", {}};
    for (const std::string& type : eggTypes())
        eggs.items.push_back({birds::eggImageName(type), art3d::renderEgg(type)});
    sections.push_back(std::move(eggs));

    Section decoys{"DECOYS", {}};
    for (int k = 0; k < kDecoyCount; ++k) decoys.items.push_back({decoyImage(k), art3d::renderDecoy(k)});
    sections.push_back(std::move(decoys));

    Section perches{"PERCH FAMILIES: FRAME 0", {}};
    for (const std::string& family : levels::allPerchFamilies())
        perches.items.push_back({levels::perchFrameNames(family)[0], art3d::renderPerchFrame(family, 0)});
    sections.push_back(std::move(perches));

    const std::string turning = levels::allPerchFamilies().front();
    Section turn{"ONE FAMILY TURNING, WITH ITS BIRD", {}};
    // Steps of 9 give frames 0, 9, … 63: eight pictures, which fill exactly one row of kColumns.
    for (int frame = 0; frame < 72; frame += 9) {
        Canvas both(art3d::kPerchFrameWidth, art3d::kPerchFrameHeight);
        both.drawImage(art3d::renderPerchFrame(turning, frame), 0, 0, art3d::kPerchFrameWidth,
                       art3d::kPerchFrameHeight);
        // The bird is drawn after the perch and over the same full-frame box, so the two line up.
        // In frames where it counts as hidden, the perch is shown alone.
        if (!birds::frameSetFor("cardinal").hides(frame))
            both.drawImage(art3d::renderBirdFrame("cardinal", frame), 0, 0, art3d::kPerchFrameWidth,
                           art3d::kPerchFrameHeight);
        turn.items.push_back({levels::perchFrameNames(turning)[static_cast<std::size_t>(frame)], both.toImage()});
    }
    sections.push_back(std::move(turn));

    Section title{"TITLE FRAMES AND CLOUDS", {}};
    for (int k = 0; k < art::kTitleFrameCount; ++k)
        title.items.push_back({titleFrameImage(k), art::titleFrame(k, levels::kStartButtonWord)});
    for (int k = 0; k < art::kCloudCount; ++k)
        title.items.push_back({levels::cloudNames()[static_cast<std::size_t>(k)], art::cloud(k)});
    sections.push_back(std::move(title));

    Section flat{"PARTICLES AND INTERFACE", {}};
    for (const art::NamedArt& item : art::particleTextures())
        flat.items.push_back({std::string(item.name), item.paint()});
    for (const art::NamedArt& item : art::interfaceArt()) flat.items.push_back({std::string(item.name), item.paint()});
    sections.push_back(std::move(flat));
    return sections;
}

/// A light checkerboard behind each picture, so transparency and white art both show.
void checker(Canvas& canvas, float x0, float y0, float x1, float y1) {
    // Squares are 10 pixels wide and aligned to the sheet, not to the box, so those at the box's
    // edges may be cut. Pixel (12, 3) gives 1 + 0, which is odd, and takes the darker tone.
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
            canvas.blend(x, y, ((x / 10 + y / 10) % 2) ? rgb("#c9d3d8") : rgb("#dde5e9"), 1.0f);
}

}  // namespace

Image contactSheet() {
    const std::vector<Section> sections = selection();
    // The canvas cannot grow, so the height is summed before drawing. Rows are rounded up: 9 items
    // take (9 + 7) / 8 = 2 rows, and an empty section takes only its heading.
    int height = kMargin;
    for (const Section& section : sections)
        height += kHeadingHeight + static_cast<int>((section.items.size() + kColumns - 1) / kColumns) * kCellHeight;
    height += kMargin;
    const int width = kMargin * 2 + kColumns * kCellWidth;

    Canvas canvas(width, height);
    // A constant distance far below zero gives full coverage everywhere, which makes this a plain
    // background fill.
    canvas.fill(
        0, 0, width, height, [](float, float) { return -1000.0f; }, rgb("#f4f1ea"));
    const Rgba ink = rgb("#23343c");
    float y = kMargin;
    for (const Section& section : sections) {
        BitmapFont::drawText(canvas, section.heading, kMargin, y + 10, 3.0f, ink);
        y += kHeadingHeight;
        for (std::size_t i = 0; i < section.items.size(); ++i) {
            const Item& item = section.items[i];
            // Item 10 lands in column 2 of row 1, so its cell starts at x = 20 + 2 * 200 = 420,
            // one cell height below the first row.
            const float cx = kMargin + static_cast<float>(i % kColumns) * kCellWidth;
            const float cy = y + static_cast<float>(i / kColumns) * kCellHeight;
            const float boxW = kCellWidth - 12.0f, boxH = kThumbHeight;
            checker(canvas, cx + 6, cy, cx + 6 + boxW, cy + boxH);
            // Fits the picture into the box with its proportions kept, enlarging at most twice. A
            // 420 by 420 picture is limited by height to a third, 140 by 140; a 64 by 64 one stops
            // at 2 and becomes 128 by 128.
            const float scale = std::min({boxW / item.image.width, boxH / item.image.height, 2.0f});
            const float w = item.image.width * scale, h = item.image.height * scale;
            const float left = cx + 6 + (boxW - w) / 2, top = cy + (boxH - h) / 2;
            canvas.drawImage(item.image, left, top, left + w, top + h);
            // A label too wide for the box at the larger size is drawn at the smaller one, with no
            // further shrinking.
            const float cell = BitmapFont::textWidth(item.label, 2.0f) <= boxW ? 2.0f : 1.0f;
            BitmapFont::drawText(canvas, item.label, cx + 6, cy + boxH + 6, cell, ink);
        }
        // Uses the same rounding as the height sum above; if the two differed, the last sections
        // would run off the canvas or leave a gap.
        y += static_cast<float>((section.items.size() + kColumns - 1) / kColumns) * kCellHeight;
    }
    return canvas.toImage();
}

}  // namespace nestovo::bake
