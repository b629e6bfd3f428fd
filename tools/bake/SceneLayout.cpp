#include "tools/bake/SceneLayout.h"

#include <algorithm>
#include <string>

#include "levels/LevelCatalogue.h"
#include "levels/LevelTextures.h"
#include "tools/bake/BundleContents.h"
#include "tools/bake/FlatArt.h"
#include "tools/bake/art3d/Art3D.h"

namespace nestovo::bake::layout {

namespace {

using nlohmann::json;
namespace schema = levels::schema;

constexpr const char* kFont = "DejaVu Sans Bold";
constexpr const char* kInk = "#2b4450";
constexpr double kHalfHeight = kSceneHeight / 2.0;

// Drawing order of the scene's top-level nodes.
constexpr double kBackdropZ = -10;
constexpr double kEnvironmentZ = 0;
constexpr double kPreviewZ = 40;
constexpr double kStrikesZ = 50;
constexpr double kGameOverZ = 90;
constexpr double kCurtainZ = 100;

constexpr double kPreviewY = 290;
constexpr double kCaptionDrop = -205;  // below the 360-point picture
constexpr double kStrikesY = 540;
constexpr double kTitleNameY = 338;
constexpr double kStrikePitch = 70;
constexpr double kStrikeSize = 56;

json group(std::string_view name, double x, double y, double z) {
    return {{"kind", "node"}, {"name", std::string(name)}, {"position", {x, y}}, {"z", z}, {"children", json::array()}};
}

json sprite(std::string_view name, const json& texture, double w, double h, double x, double y, double z,
            double alpha) {
    return {{"kind", "sprite"}, {"name", std::string(name)}, {"texture", texture},
            {"size", {w, h}},   {"position", {x, y}},        {"z", z},
            {"alpha", alpha},   {"children", json::array()}};
}

json label(std::string_view name, double fontSize, double x, double y, double z, double alpha) {
    return {{"kind", "label"},      {"name", std::string(name)},
            {"text", ""},           {"font", kFont},
            {"fontSize", fontSize}, {"fontColor", kInk},
            {"align", "center"},    {"verticalAlign", "center"},
            {"position", {x, y}},   {"z", z},
            {"alpha", alpha}};
}

// The hills, with the plain ground under them reaching below the scene's foot (into the margin
// of a tall window). The ground is the hills' own foot colour.
json backdrop(int season, std::string_view image) {
    json node = sprite(levels::schema::kBackdrop, std::string(image), kBackdropWidth, kBackdropHeight, 0,
                       -kHalfHeight + kBackdropHeight / 2.0, kBackdropZ, 1.0);
    json ground =
        sprite("", nullptr, kBackdropWidth, kGroundDepth, 0, -(kBackdropHeight + kGroundDepth) / 2.0 + 1, 0, 1.0);
    ground["color"] = art::backdropGroundColor(season);
    node["children"].push_back(ground);
    return node;
}

// The tower: perch i hangs at (0, 45 i) of the Stack (its mounting point there), its bird on it.
// Lower perches are drawn in front, as the camera looks slightly down on the tower.
json environment(const levels::LevelDefinition& level) {
    json stack = group(schema::kStack, 0, 0, 0);
    const double mountOffset = art3d::kPerchMountY - art3d::kPerchFrameHeight / 2.0;
    const int clouds = static_cast<int>(levels::cloudNames().size());
    const double cloudX[kCloudSprites] = {-190, 170, -120, 200, -30};
    const double cloudY[kCloudSprites] = {140, 300, 460, 620, 780};
    for (int c = 0; c < kCloudSprites; ++c)
        stack["children"].push_back(sprite(schema::cloudName(c),
                                           levels::cloudNames()[static_cast<std::size_t>(c % clouds)], art::kCloudWidth,
                                           art::kCloudHeight, cloudX[c], cloudY[c], -1, 0.0));
    for (int i = 0; i < level.perchMaximum; ++i) {
        const double y = static_cast<double>(kPerchSpacing) * i + mountOffset;
        const double z = 30 - 2.0 * i;
        const auto& family = level.perchFamilies.at(
            static_cast<std::size_t>(level.perchTextureAssignments.at(static_cast<std::size_t>(i))));
        const int frame = level.perchRotations.at(static_cast<std::size_t>(i)) % schema::kRotationFrames;
        stack["children"].push_back(sprite(schema::perchName(i),
                                           levels::perchFrameNames(family)[static_cast<std::size_t>(frame)],
                                           art3d::kPerchFrameWidth, art3d::kPerchFrameHeight, 0, y, z, 0.0));
        json bird = sprite(schema::birdName(i), std::string(kEmptyImage), art3d::kPerchFrameWidth,
                           art3d::kPerchFrameHeight, 0, y, z + 1, 0.0);
        bird["children"].push_back(
            sprite(schema::kEgg, std::string(kEmptyImage), art3d::kEggWidth, art3d::kEggHeight, 0, 0, 1, 0.0));
        bird["children"].push_back(
            sprite(schema::kDecoy, std::string(kEmptyImage), art3d::kDecoySize, art3d::kDecoySize, 0, 0, 1, 0.0));
        stack["children"].push_back(bird);
    }
    json environment = group(schema::kEnvironment, 0, environmentY(level.perchMaximum), kEnvironmentZ);
    environment["scale"] = {towerScale(level.perchMaximum), towerScale(level.perchMaximum)};
    environment["children"].push_back(stack);
    return environment;
}

json preview() {
    json node = sprite(schema::kPreview, std::string(kEmptyImage), art3d::kPreviewSize, art3d::kPreviewSize, 0,
                       kPreviewY, kPreviewZ, 0.0);
    node["children"].push_back(label(schema::kPreviewCaption, 40, 0, kCaptionDrop, 1, 0.0));
    return node;
}

json strikes(bool withHint) {
    json node = group(schema::kStrikes, 0, kStrikesY, kStrikesZ);
    const double firstX = -kStrikePitch * (schema::kStrikesPerGame - 1) / 2.0;
    for (int j = 0; j < schema::kStrikesPerGame; ++j) {
        json marker = sprite(schema::strikeMarkerName(j), "strike", kStrikeSize, kStrikeSize, firstX + kStrikePitch * j,
                             0, 0, 0.0);
        if (j == 0 && withHint) {
            // The hint reads centred under the row of markers; it shows once the first marker
            // does, since it is that marker's child.
            marker["children"].push_back(label(schema::kHint, 30, -firstX, -60, 0, 1.0));
        }
        node["children"].push_back(marker);
    }
    return node;
}

// The game-end overlay: an evening shade over the whole world and the journal page on it. The
// page is named like the overlay, so a touch on the paper is a touch on the overlay.
json gameOver() {
    json overlay = sprite(schema::kGameOver, "overlay-gameover", kWorldWidth, kWorldHeight, 0, 0, kGameOverZ, 0.0);
    overlay["blocksTouches"] = true;  // a touch on the page must reach the page, not a perch beneath it
    overlay["children"].push_back(
        sprite(schema::kGameOver, "journal-frame", kJournalFrameWidth, kJournalFrameHeight, 0, kJournalFrameY, 0, 1.0));
    json journal = group(schema::kJournal, 0, 0, 1);
    for (int n = 0; n < kJournalSlots; ++n) {
        const SlotPosition slot = journalSlot(n);
        journal["children"].push_back(sprite(schema::journalSlotName(n), std::string(kEmptyImage), kSlotWidth,
                                             kSlotHeight, slot.x, slot.y, 1, 0.0));
    }
    overlay["children"].push_back(journal);
    return overlay;
}

json curtain(const levels::LevelDefinition& level) {
    json node = sprite(schema::kCurtain, "curtain", kWorldWidth, kWorldHeight, 0, 0, kCurtainZ, 1.0);
    node["blocksTouches"] = true;  // the tower beneath the curtain is not touchable
    // The wash takes on some of the level's colour.
    node["color"] = level.levelColorHex;
    node["colorBlendFactor"] = 0.45;
    // Digits are shown large; the first level shows a short sentence instead.
    node["children"].push_back(label(schema::kStartLabel, level.tutorial ? 64 : 180, 0, 0, 1, 0.0));
    return node;
}

json sceneDocument(const std::string& className, const std::string& background) {
    return {{"format", "nestovo-scene"},
            {"version", 1},
            {"class", className},
            {"size", {kSceneWidth, kSceneHeight}},
            {"backgroundColor", background},
            {"scaleMode", "aspectFill"},
            {"children", json::array()}};
}

}  // namespace

double towerScale(int perchMaximum) {
    if (perchMaximum <= 1) return kLargestTowerScale;
    return std::min(kLargestTowerScale, kTowerBand / (kPerchSpacing * (perchMaximum - 1)));
}

double environmentY(int perchMaximum) {
    const int steps = std::max(0, perchMaximum - 1);
    return kLowestPerchY + kPerchSpacing * steps * towerScale(perchMaximum);
}

SlotPosition journalSlot(int n) {
    const int column = n % kJournalColumns, row = n / kJournalColumns;
    return {(column - (kJournalColumns - 1) / 2.0) * kSlotPitchX,
            kJournalGridCentreY + ((kJournalRows - 1) / 2.0 - row) * kSlotPitchY};
}

const char* backdropImage(int season) {
    switch (season) {
        case levels::kWinter: return "backdrop-winter";
        case levels::kSummer: return "backdrop-summer";
        case levels::kAutumn: return "backdrop-autumn";
        default: return "backdrop-spring";
    }
}

json titleScene() {
    json scene = sceneDocument(std::string(schema::kTitleScene), "#b0d6dd");
    auto& children = scene["children"];
    children.push_back(backdrop(levels::kSpring, art::kTitleHillsImage));
    children.push_back(sprite("", levels::cloudNames()[0], art::kCloudWidth, art::kCloudHeight, -215, 520, -5, 0.9));
    children.push_back(sprite("", levels::cloudNames()[1], art::kCloudWidth, art::kCloudHeight, 225, 430, -5, 0.8));
    json start =
        sprite(schema::kStartButton, "dottedLine-0", art::kTitleFrameSize, art::kTitleFrameSize, 0, 110, 10, 1.0);
    // The egg rests in the nest drawn on the button, just above its centre.
    start["children"].push_back(sprite(schema::kEgg, titleEggImage(), 96, 120, 0, 24, 1, 0.0));
    children.push_back(start);
    // The game's name in the sky, crowning the start ring: under the clouds' band and far from the
    // top corners, where the game services' access point and its label sit. It has no name of its
    // own: a touch on it is a touch on the sky.
    children.push_back(sprite("", std::string(art::kTitleNameImage), art::kTitleNameWidth, art::kTitleNameHeight, 0,
                              kTitleNameY, -4, 1.0));
    // One picture with no children, so a touch on it finds "Reset" itself.
    children.push_back(sprite(schema::kResetButton, "button-reset", 220, 88, 0, -430, 10, 0.0));
    return scene;
}

json levelScene(const levels::LevelDefinition& level) {
    json scene = sceneDocument(level.name, level.levelColorHex);
    auto& children = scene["children"];
    children.push_back(backdrop(level.levelSeason, backdropImage(level.levelSeason)));
    children.push_back(environment(level));
    children.push_back(preview());
    children.push_back(strikes(level.tutorial));
    children.push_back(gameOver());
    children.push_back(curtain(level));
    return scene;
}

}  // namespace nestovo::bake::layout
