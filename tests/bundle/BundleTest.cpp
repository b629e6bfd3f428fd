// Checks the baked bundle against the game's own code: every image, sound, particle file and
// scene file the game can ask for is there, in the shape the game needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "birds/BirdFrames.h"
#include "birds/Catalogue.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelTextures.h"
#include "platform/scene/AudioOutput.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/View.h"
#include "scenes/shared/Cues.h"
#include "scenes/shared/Effects.h"
#include "tools/bake/measure/Report.h"

namespace fs = std::filesystem;
using namespace nestovo;
using nlohmann::json;

namespace {

const fs::path kBundle = NESTOVO_BUILD_BUNDLE_DIR;
constexpr const char* kTitleScene = "GameScene";

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

json readJson(const fs::path& path) {
    const std::string text = readFile(path);
    return json::parse(text, nullptr, false);
}

bool isPng(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    char head[8] = {};
    file.read(head, sizeof head);
    return file && std::string(head, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}

/// Every image name the game's code builds for birds, eggs and levels.
std::set<std::string> imagesTheGameNames() {
    std::set<std::string> names;
    std::vector<std::string> types;
    for (const birds::Species& species : birds::speciesCatalogue()) types.emplace_back(species.type);
    for (const levels::LevelDefinition& level : levels::levelCatalogue())
        for (const std::string& type : level.birdCandidates) types.push_back(type);
    for (const std::string& type : types) names.insert(type + "-egg");
    // A type the catalogue does not know still gets pictures (the cowbird's).
    types.emplace_back("not-a-known-bird");
    for (const std::string& type : types) {
        for (const std::string& name : birds::rotationFrameNames(type)) names.insert(name);
        for (const std::string& name : birds::previewFrameNames(type)) names.insert(name);
    }
    for (const levels::LevelDefinition& level : levels::levelCatalogue()) {
        const levels::LevelTextures textures = levels::loadLevelTextures(level);
        for (const auto& texture : textures.cloudTextures) names.insert(texture.name());
        for (const auto& texture : textures.decoyTextures) names.insert(texture.name());
        for (const auto& frames : textures.perchTextures)
            for (const auto& texture : frames) names.insert(texture.name());
    }
    // The title's launch animation.
    names.insert("empty");
    for (int k = 0; k < 12; ++k) names.insert("dottedLine-" + std::to_string(k));
    return names;
}

/// Calls `visit` on every node of a scene document with its path of names.
void walk(const json& node, const std::string& path,
          const std::function<void(const json&, const std::string&)>& visit) {
    if (!node.contains("children")) return;
    for (const json& child : node["children"]) {
        const std::string childPath = path + "/" + child.value("name", std::string());
        visit(child, childPath);
        walk(child, childPath, visit);
    }
}

/// The direct child called `name`, or nullptr.
const json* child(const json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (const json& c : node["children"])
        if (c.value("name", std::string()) == name) return &c;
    return nullptr;
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names{kTitleScene};
    for (const levels::LevelDefinition& level : levels::levelCatalogue()) names.push_back(level.name);
    return names;
}

/// Records the sound names that play-sound actions start.
class RecordingAudio : public scene::AudioOutput {
public:
    void play(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

struct WavInfo {
    bool valid = false;
    int channels = 0, sampleRate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

WavInfo readWav(const fs::path& path) {
    const std::string data = readFile(path);
    WavInfo info;
    auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8));
    };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    if (data.size() < 44 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return info;
    std::size_t at = 12;
    while (at + 8 <= data.size()) {
        const std::string id = data.substr(at, 4);
        const std::uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            info.channels = u16(at + 10);
            info.sampleRate = static_cast<int>(u32(at + 12));
            info.bits = u16(at + 22);
        } else if (id == "data" && at + 8 + size <= data.size()) {
            for (std::size_t i = 0; i + 1 < size; i += 2)
                info.samples.push_back(static_cast<std::int16_t>(u16(at + 8 + i)));
            info.valid = true;
        }
        at += 8 + size + (size & 1);
    }
    return info;
}

}  // namespace

TEST(Bundle, HoldsEveryImageTheGameNames) {
    const std::set<std::string> names = imagesTheGameNames();
    EXPECT_GT(names.size(), 1900u);
    for (const std::string& name : names) {
        const fs::path path = kBundle / "images" / (name + ".png");
        EXPECT_TRUE(fs::exists(path) && isPng(path)) << name;
    }
    EXPECT_TRUE(isPng(kBundle / "icon.png"));
}

TEST(Bundle, HoldsEveryImageItsOwnFilesName) {
    std::set<std::string> named;
    for (const std::string& scene : sceneNames())
        walk(readJson(kBundle / "scenes" / (scene + ".json")), scene, [&](const json& node, const std::string&) {
            if (node.contains("texture") && node["texture"].is_string()) named.insert(node["texture"]);
        });
    for (const auto& entry : fs::directory_iterator(kBundle / "particles"))
        named.insert(readJson(entry.path())["texture"]);
    for (const std::string& name : named) EXPECT_TRUE(fs::exists(kBundle / "images" / (name + ".png"))) << name;
}

TEST(Bundle, PlaysEveryCueTheGameStarts) {
    RecordingAudio audio;
    scene::View view;
    view.engine().setAudio(&audio);
    auto stage = std::make_shared<scene::Scene>();
    view.presentScene(stage);
    using CueAccessor = const scene::ActionPtr& (*)();
    const CueAccessor cues[] = {shared::titleCue, shared::sunriseCue, shared::bongosCue, shared::gameOverCue,
                                shared::frogCue,  shared::clickCue,   shared::checkInCue};
    for (CueAccessor cue : cues) stage->runAction(cue());
    for (int frame = 0; frame < 3; ++frame) view.advance(1.0 / 60);

    ASSERT_EQ(audio.played.size(), 7u);
    const scene::ResourceBundle bundle(kBundle);
    for (const std::string& name : audio.played) {
        const auto path = bundle.soundPath(name);
        ASSERT_TRUE(path.has_value()) << name;
        EXPECT_TRUE(fs::exists(*path)) << name;
    }
}

TEST(Bundle, CuesAreShortCleanAndBelowFullScale) {
    const json manifest = readJson(kBundle / "bundle.json");
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest.value("format", ""), "nestovo-bundle");
    ASSERT_EQ(manifest["sounds"].size(), 7u);
    for (const auto& [stem, file] : manifest["sounds"].items()) {
        const WavInfo wav = readWav(kBundle / file.get<std::string>());
        ASSERT_TRUE(wav.valid) << stem;
        EXPECT_EQ(wav.channels, 1) << stem;
        EXPECT_EQ(wav.sampleRate, 44100) << stem;
        EXPECT_EQ(wav.bits, 16) << stem;
        EXPECT_LT(wav.samples.size(), 2u * 44100) << stem;
        int peak = 0;
        for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(peak, 32767) << stem;  // no clipping
        EXPECT_GT(peak, 6000) << stem;   // not silent
        // Faded ends: no click when a cue starts or stops.
        EXPECT_LT(std::abs(static_cast<int>(wav.samples.front())), 200) << stem;
        EXPECT_LT(std::abs(static_cast<int>(wav.samples.back())), 200) << stem;
    }
}

// Cues are mastered by how loud they sound, not by their peaks: a catch's short click must be
// heard as well as a level's bongos, and the hello at launch is not the loudest thing played.
TEST(Bundle, CuesSitTogetherInLoudness) {
    const std::vector<bake::measure::CueRow> cues = bake::measure::cueLoudness(kBundle);
    ASSERT_EQ(cues.size(), 7u);
    double quietest = 1e9, loudest = -1e9, title = 0, othersLoudest = -1e9;
    for (const bake::measure::CueRow& cue : cues) {
        SCOPED_TRACE(cue.stem);
        EXPECT_LT(cue.seconds, 2.0);
        quietest = std::min(quietest, cue.loudness.active);
        loudest = std::max(loudest, cue.loudness.active);
        if (cue.stem == "baboon-1")
            title = cue.loudness.active;
        else
            othersLoudest = std::max(othersLoudest, cue.loudness.active);
        // Heard as a whole: no cue so short that a 400 ms listen finds it much quieter.
        EXPECT_GT(cue.loudness.momentaryMax, cue.loudness.active - 3.0);
    }
    EXPECT_LE(loudest - quietest, 3.0);
    EXPECT_LT(title, othersLoudest);
}

// The journal shows the species side by side: each must have a shape of its own, not only colours.
TEST(Bundle, JournalPicturesHaveTheirOwnSilhouettes) {
    const bake::measure::OverlapTable table = bake::measure::journalSilhouetteOverlap(kBundle);
    ASSERT_EQ(table.names.size(), birds::frameSets().size());
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        EXPECT_NEAR(table.overlap[i][i], 1.0, 1e-9) << table.names[i] << " could not be read";
        for (std::size_t j = i + 1; j < table.names.size(); ++j)
            EXPECT_LT(table.overlap[i][j], 0.8) << table.names[i] << " / " << table.names[j];
    }
}

TEST(Bundle, HoldsEveryEffectOfEveryLevelWithModerateCounts) {
    const scene::ResourceBundle bundle(kBundle);
    std::set<std::string> files;
    for (const levels::LevelDefinition& level : levels::levelCatalogue())
        for (std::string_view effect :
             {shared::kPoofEffect, shared::kSeasonEffect, shared::kRainEffect, shared::kNightEffect}) {
            const auto definition = shared::effectNamed(effect, level.seasonEffectFile, level.nightEffectFile);
            ASSERT_TRUE(definition.has_value()) << effect;
            files.insert(definition->particleFile);
        }
    EXPECT_EQ(files.size(), 8u);
    for (const std::string& file : files) {
        const auto path = bundle.particleFilePath(file);
        ASSERT_TRUE(path.has_value() && fs::exists(*path)) << file;
        scene::EmitterSettings settings;
        ASSERT_TRUE(scene::files::emitterSettingsFromJson(readJson(*path), settings, file)) << file;
        // Live particles ≈ birth rate × longest life; every effect may be on screen at once.
        const double live = settings.numParticlesToEmit > 0
                                ? settings.numParticlesToEmit
                                : settings.birthRate * (settings.lifetime + settings.lifetimeRange / 2);
        EXPECT_LE(live, 160.0) << file;
        EXPECT_GT(live, 5.0) << file;
    }
    // The burst at a touch ends by itself.
    scene::EmitterSettings poof;
    ASSERT_TRUE(scene::files::emitterSettingsFromJson(readJson(kBundle / "particles" / "Poof.json"), poof, "Poof"));
    EXPECT_GT(poof.numParticlesToEmit, 0);
}

class SceneFiles : public ::testing::Test {
protected:
    static json scene(const std::string& name) { return readJson(kBundle / "scenes" / (name + ".json")); }
};

TEST_F(SceneFiles, TitleSceneHoldsItsButtons) {
    const json doc = scene(kTitleScene);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["class"], kTitleScene);
    const json* start = child(doc, "Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ((*start)["kind"], "sprite");
    ASSERT_NE(child(*start, "Egg"), nullptr);
    const json* reset = child(doc, "Reset");
    ASSERT_NE(reset, nullptr);
    // A touch finds the deepest node: nothing named may lie on the buttons but the egg.
    std::set<std::string> inStart, inReset;
    walk(*start, "", [&](const json& node, const std::string&) { inStart.insert(node.value("name", "")); });
    walk(*reset, "", [&](const json& node, const std::string&) { inReset.insert(node.value("name", "")); });
    EXPECT_EQ(inStart, std::set<std::string>{"Egg"});
    EXPECT_TRUE(inReset.empty() || inReset == std::set<std::string>{""});
}

// The game's name sits in the title's sky: clear of the clouds' band (their pictures' soft
// transparent rims may touch), of the start ring beneath it, and of the top corners, where the
// game services' access point (72 points, 20 from the edges) and its label are shown.
TEST_F(SceneFiles, TitleShowsTheGamesNameInTheSky) {
    const json doc = scene(kTitleScene);
    const json* name = nullptr;
    const json* start = child(doc, "Start");
    ASSERT_NE(start, nullptr);
    double cloudsBottom = 1e9, cloudsTop = -1e9;
    for (const json& node : doc["children"]) {
        const std::string texture = node.value("texture", "");
        const double y = node["position"][1].get<double>(), halfHeight = node["size"][1].get<double>() / 2;
        if (texture == "title-name") name = &node;
        if (texture.rfind("nimbostratus-", 0) == 0) {
            cloudsBottom = std::min(cloudsBottom, y - halfHeight);
            cloudsTop = std::max(cloudsTop, y + halfHeight);
        }
    }
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(fs::exists(kBundle / "images" / "title-name.png"));
    const double x = (*name)["position"][0].get<double>(), y = (*name)["position"][1].get<double>();
    const double halfWidth = (*name)["size"][0].get<double>() / 2, halfHeight = (*name)["size"][1].get<double>() / 2;
    const double sceneHalfWidth = doc["size"][0].get<double>() / 2, sceneHalfHeight = doc["size"][1].get<double>() / 2;
    const double rim = 10;
    EXPECT_TRUE(y - halfHeight >= cloudsTop - rim || y + halfHeight <= cloudsBottom + rim);
    const double ringTop = (*start)["position"][1].get<double>() + 192;  // the ring's outer dots
    EXPECT_GE(y - halfHeight, ringTop);
    EXPECT_LE(y + halfHeight, sceneHalfHeight - (20 + 72));
    EXPECT_LE(std::abs(x) + halfWidth, sceneHalfWidth);
}

TEST_F(SceneFiles, EveryLevelHoldsTheNodeTableForItsPerches) {
    for (const levels::LevelDefinition& level : levels::levelCatalogue()) {
        SCOPED_TRACE(level.name);
        const json doc = scene(level.name);
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc["class"], level.name);
        EXPECT_EQ(doc["backgroundColor"], level.levelColorHex);

        // Path of names → kind, as the level binds them.
        std::map<std::string, std::string> kinds;
        walk(doc, "", [&](const json& node, const std::string& path) { kinds[path] = node.value("kind", ""); });
        auto expectNode = [&](const std::string& path, const std::string& kind) {
            const auto found = kinds.find(path);
            ASSERT_NE(found, kinds.end()) << path;
            if (!kind.empty()) {
                EXPECT_EQ(found->second, kind) << path;
            }
        };
        expectNode("/Curtain", "");
        expectNode("/Curtain/PerchMaximum", "label");
        expectNode("/Environment", "");
        expectNode("/Environment/Stack", "");
        for (int i = 0; i < level.perchMaximum; ++i) {
            const std::string n = std::to_string(i);
            expectNode("/Environment/Stack/Perch-" + n, "sprite");
            expectNode("/Environment/Stack/Bird-" + n, "sprite");
            expectNode("/Environment/Stack/Bird-" + n + "/Egg", "sprite");
            expectNode("/Environment/Stack/Bird-" + n + "/Decoy", "sprite");
        }
        EXPECT_EQ(kinds.count("/Environment/Stack/Perch-" + std::to_string(level.perchMaximum)), 0u);
        for (int c = 0; c < 5; ++c) expectNode("/Environment/Stack/Cloud-" + std::to_string(c), "sprite");
        expectNode("/Preview", "sprite");
        expectNode("/Preview/Caption", "label");
        expectNode("/Strikes", "");
        for (int j = 0; j < 6; ++j) expectNode("/Strikes/Strike-" + std::to_string(j), "");
        expectNode("/GameOver", "");
        expectNode("/GameOver/Journal", "");
        for (int n = 0; n < 108; ++n) expectNode("/GameOver/Journal/Score-" + std::to_string(n), "sprite");
        if (level.name == levels::kFirstLevel)
            expectNode("/Strikes/Strike-0/Hint", "label");
        else
            EXPECT_EQ(kinds.count("/Strikes/Strike-0/Hint"), 0u);
    }
}

// A touch finds the deepest node under it: the perches (inside Environment/Stack) must not lie
// under the middle of the curtain, where the player touches to start.
// The curtain shields the tower from touches (below), so the tower may stand anywhere; what
// matters is that at the starting zoom a level's full tower, and the eggs its birds fling, stay
// inside the 750 × 1334 playfield, the lowest perch above its foot and the highest below the
// strike markers.
TEST_F(SceneFiles, TheFullTowerAndItsEggsStayInThePlayfield) {
    constexpr double kWidestFling = 239 + 24;  // an egg's farthest hover beside its bird, plus half an egg
    for (const levels::LevelDefinition& level : levels::levelCatalogue()) {
        SCOPED_TRACE(level.name);
        const json doc = scene(level.name);
        const json* environment = child(doc, "Environment");
        ASSERT_NE(environment, nullptr);
        const json* stack = child(*environment, "Stack");
        ASSERT_NE(stack, nullptr);
        const json* perch = child(*stack, "Perch-0");
        ASSERT_NE(perch, nullptr);
        const double scale = environment->contains("scale") ? (*environment)["scale"][1].get<double>() : 1.0;
        EXPECT_GE(scale, 0.5);
        EXPECT_LE(scale, 1.5) << "within the player's zoom limits";
        const double envY = (*environment)["position"][1].get<double>();
        const double halfFrame = (*perch)["size"][1].get<double>() / 2;
        const double perchCentre = (*perch)["position"][1].get<double>();  // of perch 0, in the stack
        // The stack stands at -45 (n - 1) with n perches: perch 0 is the lowest, perch n - 1 the highest.
        const double lowest = envY + scale * (perchCentre - 45.0 * (level.perchMaximum - 1));
        const double highest = envY + scale * perchCentre;
        // The frame is mostly air below its mount: the perch's own art reaches half as far down.
        EXPECT_GT(lowest - scale * halfFrame / 2, -667.0);
        EXPECT_LT(highest + scale * halfFrame, 540.0 - 28.0);
        EXPECT_LT(scale * kWidestFling, 375.0);
    }
}

TEST_F(SceneFiles, LoadThroughTheEngineAsTheirClass) {
    scene::EngineContext engine(scene::ResourceBundle(kBundle), 1);
    for (const std::string& name : sceneNames())
        engine.sceneClasses().add(name, [] { return std::make_shared<scene::Scene>(); });
    for (const std::string& name : sceneNames()) {
        SCOPED_TRACE(name);
        const auto loaded = scene::files::sceneFromJson(scene(name), name, engine);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->size().width, 750);
        EXPECT_EQ(loaded->size().height, 1334);
    }
}

// The curtain and the game-end page cover a tower whose perches sit deeper in the tree: a touch
// anywhere on them must reach them (or their own children), never a perch beneath.
TEST_F(SceneFiles, CurtainAndGameEndPageTakeEveryTouchOverTheTower) {
    scene::EngineContext engine(scene::ResourceBundle(kBundle), 1);
    for (const auto& level : levels::levelCatalogue())
        engine.sceneClasses().add(level.name, [] { return std::make_shared<scene::Scene>(); });
    for (const auto& level : levels::levelCatalogue()) {
        SCOPED_TRACE(level.name);
        const auto loaded = scene::files::sceneFromJson(scene(level.name), level.name, engine);
        ASSERT_NE(loaded, nullptr);
        const auto stack = loaded->findDescendant("Environment/Stack");
        ASSERT_NE(stack, nullptr);
        for (const auto& node : stack->children()) node->setAlpha(1.0);  // the whole tower shown
        const auto gameOver = loaded->childNodeWithName("GameOver");
        ASSERT_NE(gameOver, nullptr);
        for (const double y : {-600.0, -450.0, -300.0, -150.0, 0.0}) {
            const std::string curtainHit = loaded->nodeAtPoint({20, y})->name();
            EXPECT_TRUE(curtainHit == "Curtain" || curtainHit == "PerchMaximum") << y << ": " << curtainHit;
        }
        loaded->childNodeWithName("Curtain")->setAlpha(0.0);
        gameOver->setAlpha(1.0);
        for (const double y : {-600.0, -450.0, -300.0}) {
            const std::string pageHit = loaded->nodeAtPoint({20, y})->name();
            EXPECT_TRUE(pageHit == "GameOver" || pageHit.starts_with("Score-")) << y << ": " << pageHit;
        }
    }
}
