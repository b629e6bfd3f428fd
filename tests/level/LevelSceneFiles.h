/*
 * Builds level scenes as json values in memory and writes them out as a bundle folder. The small
 * helpers make one node each, and levelSceneDocument nests them from the leaves up, because
 * push_back stores a value: a child added to a parent that is already attached would not reach the
 * document. Its two path sets let a test drop a node or change its kind without touching the rest.
 * writeLevelBundle runs the same builder without changes for each level of the catalogue. Nothing
 * here keeps state between calls.
 */
#pragma once

// Small generated scene files for the thirteen levels: every node the level engine binds, laid
// out so that nothing the tests touch overlaps. Free of GoogleTest so the benchmarks use it too.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "levels/LevelCatalogue.h"
#include "levels/SceneSchema.h"
#include "platform/core/Geometry.h"

namespace nestovo::level::fixture {

using nlohmann::json;
namespace schema = levels::schema;

/// Where things stand in the generated scenes (scene coordinates, centre origin).
inline constexpr Point kCurtainTouch{-340, -640};  // on the curtain and nothing else
// Perch i stands at y = -300 + 90 * i and its bird 40 higher: perch 0 at -300 with its bird at
// -260, perch 5 at 150 with its bird at 190.
inline constexpr double kFirstPerchY = -300;
inline constexpr double kPerchSpacing = 90;
inline constexpr double kBirdAbovePerch = 40;
inline constexpr Point kSceneSize{schema::kSceneWidth, schema::kSceneHeight};

// The list of children is present from the start, so callers can append to it, and a node without
// children is still written with an empty list.
inline json sprite(std::string_view name, Point at, Point size, double alpha = 1.0, double z = 0.0) {
    return json{{"kind", "sprite"},         {"name", std::string(name)},
                {"position", {at.x, at.y}}, {"size", {size.x, size.y}},
                {"alpha", alpha},           {"z", z},
                {"children", json::array()}};
}

inline json group(std::string_view name, Point at = {}) {
    return json{{"kind", "node"}, {"name", std::string(name)}, {"position", {at.x, at.y}}, {"children", json::array()}};
}

inline json label(std::string_view name, const std::string& text, Point at, double alpha = 1.0) {
    return json{
        {"kind", "label"}, {"name", std::string(name)}, {"text", text}, {"position", {at.x, at.y}}, {"alpha", alpha},
        {"fontSize", 40},  {"children", json::array()}};
}

/// The scene document of `level`. Nodes whose path ("Stack/Bird-3", "Curtain/PerchMaximum", "Hint")
/// is in `omit` are left out; paths in `asGroup` become plain nodes instead of sprites or labels.
inline json levelSceneDocument(const levels::LevelDefinition& level, const std::set<std::string>& omit = {},
                               const std::set<std::string>& asGroup = {}) {
    // Paths are compared as whole strings and follow the spelling used below, not the full path in
    // the tree: an egg is "Bird-2/Egg", without "Stack/". A path that matches nothing changes
    // nothing.
    auto keep = [&](const std::string& path) { return omit.count(path) == 0; };
    // Only name, position and children survive the change to a plain node; size, alpha, z and text
    // are dropped, so a lookup by name still finds the node but with the wrong kind. Paths in
    // `asGroup` work just for the nodes passed through here: clouds, strike markers and journal
    // slots are not.
    auto shaped = [&](const std::string& path, json node) {
        if (asGroup.count(path)) {
            json plain = group(node["name"].get<std::string>(),
                               {node["position"][0].get<double>(), node["position"][1].get<double>()});
            plain["children"] = node["children"];
            return plain;
        }
        return node;
    };

    json stack = group(schema::kStack);
    for (int i = 0; i < level.perchMaximum; ++i) {
        const std::string n = std::to_string(i);
        const double y = kFirstPerchY + kPerchSpacing * i;
        if (keep("Stack/Perch-" + n))
            stack["children"].push_back(
                shaped("Stack/Perch-" + n, sprite(schema::perchName(i), {0, y}, {120, 40}, 1.0, 0)));
        // The bird starts at alpha 0, as do its egg and decoy, so nothing but the perches shows in
        // the stack until the level lays it out. Leaving out the bird leaves out its egg and decoy
        // too.
        if (keep("Stack/Bird-" + n)) {
            json bird = sprite(schema::birdName(i), {0, y + kBirdAbovePerch}, {60, 60}, 0.0, 1);
            if (keep("Bird-" + n + "/Egg"))
                bird["children"].push_back(
                    shaped("Bird-" + n + "/Egg", sprite(schema::kEgg, {0, 0}, {40, 50}, 0.0, 2)));
            if (keep("Bird-" + n + "/Decoy"))
                bird["children"].push_back(
                    shaped("Bird-" + n + "/Decoy", sprite(schema::kDecoy, {0, 0}, {40, 50}, 0.0, 2)));
            // The bird is pushed last because the stack gets a copy of it; egg and decoy must be
            // inside by now.
            stack["children"].push_back(shaped("Stack/Bird-" + n, bird));
        }
    }
    // Clouds start at y 420 and rise by 40, so cloud 2 is at 500. Their z of -1 puts them behind
    // the perches at 0 and the birds at 1.
    for (int c = 0; c < schema::kCloudSprites; ++c) {
        const std::string name = schema::cloudName(c);
        if (keep("Stack/" + name)) stack["children"].push_back(sprite(name, {0, 420.0 + 40 * c}, {100, 30}, 0.0, -1));
    }
    json environment = group(schema::kEnvironment);
    if (keep("Environment/Stack")) environment["children"].push_back(stack);

    json preview = sprite(schema::kPreview, {250, 560}, {120, 120}, 0.0, 5);
    if (keep("Preview/Caption"))
        preview["children"].push_back(shaped("Preview/Caption", label(schema::kPreviewCaption, "", {0, -90}, 0.0)));

    json strikes = group(schema::kStrikes, {0, 620});
    for (int j = 0; j < schema::kStrikesPerGame; ++j) {
        const std::string name = schema::strikeMarkerName(j);
        json marker = sprite(name, {-250.0 + 50 * j, 0}, {40, 40}, 0.0, 6);
        // The hint exists in the tutorial level alone, under the first marker. Its offset is
        // relative to that marker: -250 + 250 and 620 - 60 put it at (0, 560) in the scene.
        if (j == 0 && level.tutorial && keep("Strike-0/Hint"))
            marker["children"].push_back(shaped("Strike-0/Hint", label(schema::kHint, "Watch the eggs", {250, -60})));
        if (keep("Strikes/" + name)) strikes["children"].push_back(marker);
    }

    json journal = group(schema::kJournal);
    // The remainder gives the column and the whole-number quotient the row: slot 0 is at (-330,
    // 300), and slot kJournalColumns opens the second row at (-330, 240).
    for (int n = 0; n < schema::kJournalSlots; ++n) {
        const std::string name = schema::journalSlotName(n);
        if (keep("Journal/" + name))
            journal["children"].push_back(
                sprite(name, {-330.0 + 60 * (n % schema::kJournalColumns), 300.0 - 60 * (n / schema::kJournalColumns)},
                       {50, 50}, 0.0, 1));
    }
    // The overlay covers the whole scene at z 50, above play but below the curtain at 100, and
    // starts invisible while the curtain starts opaque.
    json overlay = sprite(schema::kGameOver, {0, 0}, kSceneSize, 0.0, 50);
    if (keep("GameOver/Journal")) overlay["children"].push_back(journal);

    json curtain = sprite(schema::kCurtain, {0, 0}, kSceneSize, 1.0, 100);
    // The text is left empty because the level's set-up fills it in; the label sits at y -560,
    // away from kCurtainTouch.
    if (keep("Curtain/PerchMaximum"))
        curtain["children"].push_back(shaped("Curtain/PerchMaximum", label(schema::kStartLabel, "", {0, -560}, 0.0)));

    // Each branch is complete by now. Leaving out a top-level node takes everything beneath it
    // along.
    json children = json::array();
    if (keep("Environment")) children.push_back(environment);
    if (keep("Preview")) children.push_back(preview);
    if (keep("Strikes")) children.push_back(strikes);
    if (keep("GameOver")) children.push_back(overlay);
    if (keep("Curtain")) children.push_back(curtain);

    return json{{"format", "nestovo-scene"},
                {"version", 1},
                {"class", level.name},
                {"size", {schema::kSceneWidth, schema::kSceneHeight}},
                {"backgroundColor", level.levelColorHex},
                {"children", children}};
}

// An output stream does not create folders, so they are made first. The stream is a temporary that
// closes at the end of its statement, which puts the whole text in the file before the function
// returns; a file already there is replaced.
inline void writeJson(const std::filesystem::path& path, const json& document) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << document.dump();
}

/// A particle file whose texture names the effect, so a test can tell which file was loaded.
inline json particleDocument(const std::string& effect) {
    return json{{"format", "nestovo-particles"},
                {"version", 1},
                {"texture", "particle-" + effect},
                {"birthRate", 5},
                {"lifetime", 1}};
}

/// Writes a bundle with the thirteen generated level scenes, an empty title scene (a level that
/// cannot be played offers the way back to it) and the particle files to `root`.
inline void writeLevelBundle(const std::filesystem::path& root) {
    // The file name is the level's name, which is also what tests pass to loadScene.
    for (const auto& level : levels::levelCatalogue())
        writeJson(root / "scenes" / (level.name + ".json"), levelSceneDocument(level));
    writeJson(root / "scenes" / "GameScene.json", json{{"format", "nestovo-scene"},
                                                       {"version", 1},
                                                       {"class", std::string(schema::kTitleScene)},
                                                       {"size", {schema::kSceneWidth, schema::kSceneHeight}},
                                                       {"children", json::array()}});
    for (const char* effect : {"Poof", "Rain", "Winter", "Spring", "Summer", "Autumn", "Night", "Halloween"})
        writeJson(root / "particles" / (std::string(effect) + ".json"), particleDocument(effect));
}

}  // namespace nestovo::level::fixture
