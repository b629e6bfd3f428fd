/*
 * Checks how JSON documents become scenes and particle settings, both by file name through an
 * engine and directly from parsed JSON. The rule running through the tests is that a missing file
 * gives null in silence, while a document that is present but wrong gives a failure and exactly
 * one console line. Tests therefore capture the console as well as looking at the result. The file
 * tests share a fixture with a registered scene class, and the JSON tests need no files. Failure
 * is all or nothing: no half-built scene is returned, and particle settings passed in keep their
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SpriteNode.h"

using namespace nestovo;
using namespace nestovo::scene;
using nlohmann::json;

namespace {

// A scene class of the test's own. The cast to it, together with the marker value, proves that the
// registered factory made the scene and not a plain Scene.
class TestLevel : public Scene {
public:
    int marker = 42;
};

// Counts line ends, so a message without a closing newline would count as none.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest builds a new fixture for each test, so this registration is made afresh every
        // time and does not reach tests outside the fixture.
        engine.sceneClasses().add("TestLevel", [] { return std::make_shared<TestLevel>(); });
    }

    EngineContext engine{ResourceBundle(std::filesystem::path(NESTOVO_TEST_DATA_DIR) / "bundle"), 1};
};

TEST_F(SceneFiles, LoadsTheTreeAsTheClassTheFileNames) {
    ConsoleCapture console;
    // The argument picks the file, and the class named inside the file picks the factory. Here
    // both are called TestLevel, so the cast below is what shows that the class was used.
    const auto scene = engine.loadScene("TestLevel");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(console.text(), "");
    auto* level = dynamic_cast<TestLevel*>(scene.get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->marker, 42);
    EXPECT_EQ(scene->className(), "TestLevel");
    EXPECT_EQ(scene->size(), (Size{750, 1334}));
    EXPECT_EQ(scene->scaleMode(), ScaleMode::AspectFit);
    // Colours are written in hex and each byte is divided by 255, so 0xb0 is 176 / 255, about
    // 0.69. The comparison is exact, so the expected value has to be computed by the same
    // division.
    EXPECT_EQ(scene->backgroundColor(), (Color{0xb0 / 255.0, 0xd6 / 255.0, 0xdd / 255.0, 1.0}));
    // The four are World, Start, Curtain and Snowfall, each looked up below; Egg is not among them
    // because it is a child of World.
    ASSERT_EQ(scene->children().size(), 4u);

    const auto world = scene->childNodeWithName("World");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->className(), "SKNode");
    EXPECT_EQ(world->position(), (Point{10, -20}));
    EXPECT_EQ(world->zPosition(), 2.0);
    EXPECT_EQ(world->zRotation(), 0.5);
    EXPECT_EQ(world->xScale(), 2.0);
    EXPECT_EQ(world->yScale(), 3.0);

    // The cast gives null for a node of another type, so the assertion after it covers both a
    // missing node and one of the wrong kind before anything is read from it.
    const auto egg = std::dynamic_pointer_cast<SpriteNode>(scene->findDescendant("World/Egg"));
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->texture(), Texture::named("egg"));
    EXPECT_EQ(egg->size(), (Size{40, 50}));
    EXPECT_EQ(egg->anchorPoint(), (Point{0.5, 0}));
    EXPECT_EQ(egg->alpha(), 0.5);
    EXPECT_TRUE(egg->isHidden());
    EXPECT_EQ(egg->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(egg->colorBlendFactor(), 0.25);
    EXPECT_EQ(egg->blendMode(), BlendMode::Add);

    const auto start = std::dynamic_pointer_cast<LabelNode>(scene->childNodeWithName("Start"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), "Start");
    EXPECT_EQ(start->fontName(), "DejaVu Sans Bold");
    EXPECT_EQ(start->fontSize(), 48.0);
    EXPECT_EQ(start->fontColor(), Color::black());
    EXPECT_EQ(start->horizontalAlignment(), HorizontalAlignment::Left);
    EXPECT_EQ(start->verticalAlignment(), VerticalAlignment::Center);

    const auto curtain = std::dynamic_pointer_cast<SpriteNode>(scene->childNodeWithName("Curtain"));
    ASSERT_NE(curtain, nullptr);
    // A sprite may have no texture. It loads with a null one and keeps its colour, and this is not
    // an error.
    EXPECT_TRUE(curtain->texture().isNull());
    EXPECT_EQ(curtain->color(), Color::black());

    const auto snow = std::dynamic_pointer_cast<EmitterNode>(scene->childNodeWithName("Snowfall"));
    ASSERT_NE(snow, nullptr);
    // Texture and birth rate belong to the emitter's settings, while the position belongs to the
    // node, so both parts of an emitter entry are covered.
    EXPECT_EQ(snow->settings().texture, Texture::named("particle-snow"));
    EXPECT_EQ(snow->settings().birthRate, 40.0);
    EXPECT_EQ(snow->position(), (Point{0, 667}));
}

TEST_F(SceneFiles, LoadsEmittersByNameWithOrWithoutSks) {
    ConsoleCapture console;
    // Both spellings must lead to the same particle file, with equal settings and nothing written.
    for (const char* name : {"Snow", "Snow.sks"}) {
        const auto emitter = engine.loadEmitter(name);
        ASSERT_NE(emitter, nullptr) << name;
        const EmitterSettings& s = emitter->settings();
        EXPECT_EQ(s.particleSize, (Size{12, 12}));
        EXPECT_EQ(s.lifetime, 8.0);
        // An exact comparison works here because the same decimal text in the file and in the code
        // gives the same double.
        EXPECT_EQ(s.emissionAngle, -1.5708);
        EXPECT_EQ(s.blendMode, BlendMode::Add);
        // Asserted rather than expected, since the next lines index into the ramp.
        ASSERT_EQ(s.colorRamp.size(), 2u);
        EXPECT_EQ(s.colorRamp[0].first, 0.0);  // the file lists its keys out of order
        EXPECT_EQ(s.colorRamp[0].second, Color::white());
        EXPECT_EQ(emitter->className(), "SKEmitterNode");
    }
    EXPECT_EQ(console.text(), "");
}

TEST_F(SceneFiles, APlainFileGivesAPlainScene) {
    const auto scene = engine.loadScene("Plain.sks");
    ASSERT_NE(scene, nullptr);
    // This is the class name of a scene that was not made by a class of the program's own.
    EXPECT_EQ(scene->className(), "SKScene");
    EXPECT_NE(scene->childNodeWithName("Only"), nullptr);
}

TEST_F(SceneFiles, AMissingFileIsNothingAndSaysNothing) {
    ConsoleCapture console;
    EXPECT_EQ(engine.loadScene("LevelFourteen"), nullptr);
    // Seen from the scenes folder this would lead to a file that exists. The name is refused all
    // the same, and a refused name is as quiet as a missing file.
    EXPECT_EQ(engine.loadScene("../scenes/Plain"), nullptr);
    EXPECT_EQ(engine.loadScene(""), nullptr);
    EXPECT_EQ(engine.loadEmitter("NoSuchEffect.sks"), nullptr);
    EXPECT_EQ(console.text(), "");
}

TEST_F(SceneFiles, BrokenFilesAndUnknownClassesWriteOneLine) {
    for (const char* name : {"Truncated", "Stranger"}) {
        // The capture is made inside the loop, so each file's line is counted from zero.
        ConsoleCapture console;
        EXPECT_EQ(engine.loadScene(name), nullptr) << name;
        EXPECT_EQ(lineCount(console.text()), 1u) << name << ": " << console.text();
        // The line has to name the file, or a reader of the console could not tell which one
        // failed.
        EXPECT_NE(console.text().find(name), std::string::npos) << console.text();
    }
    ConsoleCapture console;
    // Emitters follow the same rule as scenes: null and one line.
    EXPECT_EQ(engine.loadEmitter("Future"), nullptr);
    EXPECT_EQ(lineCount(console.text()), 1u);
}

TEST_F(SceneFiles, TheRegistryMakesRegisteredClassesOnly) {
    ConsoleCapture console;
    // make() returns a temporary owner, and get() is used within the same expression, so the scene
    // is still alive when the cast looks at it.
    EXPECT_NE(dynamic_cast<TestLevel*>(engine.sceneClasses().make("TestLevel").get()), nullptr);
    // The plain scene class can be made without having been registered by the test.
    EXPECT_EQ(engine.sceneClasses().make("SKScene")->className(), "SKScene");
    // The registry itself writes nothing for an unknown name; it just gives null.
    EXPECT_EQ(engine.sceneClasses().make("LevelNinetyNine"), nullptr);
    EXPECT_EQ(console.text(), "");
}

TEST(SceneJson, MalformedDocumentsGiveNothingAndOneLine) {
    // All of these are valid JSON, so parsing succeeds and the fault lies in what the document
    // says. They go from the outside in: the top-level type, the format and version, the scene's
    // own members, then the children by kind. Each scene entry past the version checks has a
    // single fault, so one line is the right count. Some have the right type but a wrong value,
    // such as a width of 0 or a colour with five digits; three and six digits are accepted
    // elsewhere in these tests.
    const char* documents[] = {
        R"([1, 2])",
        R"("scene")",
        R"(null)",
        R"({"version": 1})",
        R"({"format": "nestovo-particles", "version": 1})",
        R"({"format": "nestovo-scene"})",
        R"({"format": "nestovo-scene", "version": 2})",
        R"({"format": "nestovo-scene", "version": "1"})",
        R"({"format": "nestovo-scene", "version": 1, "class": 7})",
        R"({"format": "nestovo-scene", "version": 1, "size": [750]})",
        R"({"format": "nestovo-scene", "version": 1, "size": [0, 10]})",
        R"({"format": "nestovo-scene", "version": 1, "size": ["750", 1334]})",
        R"({"format": "nestovo-scene", "version": 1, "backgroundColor": "#zzzzzz"})",
        R"({"format": "nestovo-scene", "version": 1, "backgroundColor": "#12345"})",
        R"({"format": "nestovo-scene", "version": 1, "backgroundColor": 255})",
        R"({"format": "nestovo-scene", "version": 1, "scaleMode": "stretch"})",
        R"({"format": "nestovo-scene", "version": 1, "children": {}})",
        R"({"format": "nestovo-scene", "version": 1, "children": [7]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "shape"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": 3}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "name": 5}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "position": [1, "2"]}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "position": [1, 2, 3]}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "z": "top"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "alpha": null}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "hidden": 1}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "children": "none"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "node", "children": [{"kind": "x"}]}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "sprite", "texture": 12}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "sprite", "blocksTouches": "yes"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "sprite", "size": "big"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "sprite", "color": "red"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "sprite", "blendMode": "multiply"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "label", "text": 5}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "label", "fontSize": "big"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "label", "align": "middle"}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "label", "verticalAlign": 1}]})",
        R"({"format": "nestovo-scene", "version": 1, "children": [{"kind": "emitter", "file": ["Rain"]}]})",
    };
    for (const char* text : documents) {
        // A fresh capture for each document keeps one document's line out of the next one's count.
        ConsoleCapture console;
        const json document = json::parse(text);
        // A default-built context is enough, since these documents fail before a resource is
        // needed. It lives until the end of the whole expression, so the loader can use it
        // throughout the call.
        EXPECT_EQ(files::sceneFromJson(document, "Bad", EngineContext{}), nullptr) << text;
        // One line even when the fault is in a child of a child: reading stops at the first
        // problem, and the levels above do not report it again.
        EXPECT_EQ(lineCount(console.text()), 1u) << text << "\n" << console.text();
        EXPECT_NE(console.text().find("Bad"), std::string::npos) << console.text();
    }
}

TEST(SceneJson, DeepNestingIsRefusedNotFollowed) {
    json node = {{"kind", "node"}};
    // Each pass wraps the tree so far in one more parent, so 100 passes make 101 nodes in a single
    // chain. json::array is spelled out because a bare brace list could be read as something other
    // than an array of one.
    for (int i = 0; i < 100; ++i) node = {{"kind", "node"}, {"children", json::array({node})}};
    const json document = {{"format", "nestovo-scene"}, {"version", 1}, {"children", json::array({node})}};
    ConsoleCapture console;
    // Each node in the chain is well formed, so the depth is the sole reason for refusal. This
    // guards the call stack, as a reader that calls itself for each level could otherwise be run
    // out of stack by a small document.
    EXPECT_EQ(files::sceneFromJson(document, "Deep", EngineContext{}), nullptr);
    EXPECT_EQ(lineCount(console.text()), 1u);
}

TEST(SceneJson, DefaultsFillEveryOptionalMember) {
    // Only the header and each child's kind are given. Children keep the order of the document, so
    // index 0 is the sprite, 1 the label and 2 the node.
    const json document = json::parse(R"({"format": "nestovo-scene", "version": 1, "children": [
        {"kind": "sprite"}, {"kind": "label"}, {"kind": "node"}]})");
    const auto scene = files::sceneFromJson(document, "Defaults", EngineContext{});
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->size(), (Size{750, 1334}));
    // The TestLevel file gives AspectFit, so the two tests together tell a value that was read
    // from the default.
    EXPECT_EQ(scene->scaleMode(), ScaleMode::AspectFill);
    const auto sprite = std::dynamic_pointer_cast<SpriteNode>(scene->children()[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->texture().isNull());
    // No texture and no size leave nothing to measure, so the size stays zero instead of being an
    // error.
    EXPECT_EQ(sprite->size(), (Size{0, 0}));
    EXPECT_EQ(sprite->anchorPoint(), (Point{0.5, 0.5}));
    EXPECT_EQ(sprite->color(), Color::white());
    EXPECT_EQ(sprite->alpha(), 1.0);
    const auto label = std::dynamic_pointer_cast<LabelNode>(scene->children()[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontName(), "DejaVu Sans");
    EXPECT_EQ(label->fontSize(), 32.0);
    EXPECT_EQ(label->verticalAlignment(), VerticalAlignment::Baseline);
    EXPECT_EQ(scene->children()[2]->name(), "");
}

TEST(ParticleJson, ReadsEveryMemberAndSortsTheRamp) {
    // The ramp is out of order on purpose, with keys 1, 0 and 0.5. Sorted by key it becomes white
    // at 0, red at 0.5 and black at 1, which is what the checks on colorRamp expect.
    const json document = json::parse(R"({"format": "nestovo-particles", "version": 1, "texture": "spark",
        "particleSize": [3, 4], "birthRate": 5, "numParticlesToEmit": 7, "lifetime": 2, "lifetimeRange": 1,
        "positionRange": [10, 20], "emissionAngle": 1.5, "emissionAngleRange": 0.5, "speed": 9, "speedRange": 2,
        "acceleration": [0, -3], "alpha": 0.5, "alphaRange": 0.2, "alphaSpeed": -0.25, "scale": 2, "scaleRange": 1,
        "scaleSpeed": 0.1, "rotation": 1, "rotationRange": 0.3, "rotationSpeed": -1, "color": "#00ff00",
        "colorBlendFactor": 0.5, "colorRamp": [[1, "#000"], [0, "#fff"], [0.5, "#f00"]], "blendMode": "add"})");
    EmitterSettings s;
    // The settings are filled through the second argument, and the result says whether they may be
    // used. The name is there for the message.
    ASSERT_TRUE(files::emitterSettingsFromJson(document, s, "Spark"));
    EXPECT_EQ(s.texture, Texture::named("spark"));
    EXPECT_EQ(s.particleSize, (Size{3, 4}));
    EXPECT_EQ(s.birthRate, 5.0);
    EXPECT_EQ(s.numParticlesToEmit, 7);
    EXPECT_EQ(s.lifetimeRange, 1.0);
    EXPECT_EQ(s.positionRange, (Point{10, 20}));
    EXPECT_EQ(s.emissionAngle, 1.5);
    EXPECT_EQ(s.acceleration, (Point{0, -3}));
    EXPECT_EQ(s.alphaSpeed, -0.25);
    EXPECT_EQ(s.scaleSpeed, 0.1);
    EXPECT_EQ(s.rotationSpeed, -1.0);
    EXPECT_EQ(s.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(s.colorBlendFactor, 0.5);
    ASSERT_EQ(s.colorRamp.size(), 3u);
    EXPECT_EQ(s.colorRamp[0].first, 0.0);
    // A three-digit colour doubles each digit: "#f00" means ff, 00, 00, which is (1, 0, 0), with
    // alpha 1 when none is given.
    EXPECT_EQ(s.colorRamp[1].second, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s.colorRamp[2].second, Color::black());
    EXPECT_EQ(s.blendMode, BlendMode::Add);

    EmitterSettings defaults;
    ASSERT_TRUE(files::emitterSettingsFromJson(json::parse(R"({"format": "nestovo-particles", "version": 1})"),
                                               defaults, "Empty"));
    // Compared with a fresh EmitterSettings rather than a number, so the test still holds if the
    // default rate is changed.
    EXPECT_EQ(defaults.birthRate, EmitterSettings{}.birthRate);
    EXPECT_TRUE(defaults.texture.isNull());
}

TEST(ParticleJson, MalformedDocumentsLeaveTheSettingsAlone) {
    // As with scenes, these parse as JSON and fail on content. Counts and ranges may not be
    // negative, and the particle count must be whole, so 1.5 is refused. Negative values are not
    // refused in general: the test above reads an alpha speed of -0.25 and a rotation speed of -1.
    const char* documents[] = {
        R"([])",
        R"({"format": "nestovo-scene", "version": 1})",
        R"({"format": "nestovo-particles", "version": 3})",
        R"({"format": "nestovo-particles", "version": 1, "texture": 1})",
        R"({"format": "nestovo-particles", "version": 1, "birthRate": -1})",
        R"({"format": "nestovo-particles", "version": 1, "birthRate": "many"})",
        R"({"format": "nestovo-particles", "version": 1, "numParticlesToEmit": 1.5})",
        R"({"format": "nestovo-particles", "version": 1, "numParticlesToEmit": -3})",
        R"({"format": "nestovo-particles", "version": 1, "positionRange": 800})",
        R"({"format": "nestovo-particles", "version": 1, "acceleration": [0]})",
        R"({"format": "nestovo-particles", "version": 1, "color": "white"})",
        R"({"format": "nestovo-particles", "version": 1, "colorRamp": "#fff"})",
        R"({"format": "nestovo-particles", "version": 1, "colorRamp": [["0", "#fff"]]})",
        R"({"format": "nestovo-particles", "version": 1, "colorRamp": [[0, "#ggg"]]})",
        R"({"format": "nestovo-particles", "version": 1, "colorRamp": [[0]]})",
        R"({"format": "nestovo-particles", "version": 1, "blendMode": "screen"})",
        R"({"format": "nestovo-particles", "version": 1, "lifetimeRange": -2})",
    };
    for (const char* text : documents) {
        ConsoleCapture console;
        EmitterSettings s;
        // A marker value that none of the documents contains. If it is still there after the
        // failed call, the reader has neither written its own value nor reset the settings to
        // their defaults.
        s.birthRate = 123;
        EXPECT_FALSE(files::emitterSettingsFromJson(json::parse(text), s, "Bad")) << text;
        EXPECT_EQ(s.birthRate, 123.0);
        EXPECT_EQ(lineCount(console.text()), 1u) << text << "\n" << console.text();
    }
}

TEST(SceneJson, DiscardedParseResultIsMalformedToo) {
    ConsoleCapture console;
    // With the last argument false, the parser does not throw on bad text but returns a value
    // marked as discarded. Readers have to accept such a value and treat it like any other
    // malformed document.
    const json discarded = json::parse("{not json", nullptr, false);
    EXPECT_EQ(files::sceneFromJson(discarded, "Garbage", EngineContext{}), nullptr);
    EmitterSettings s;
    EXPECT_FALSE(files::emitterSettingsFromJson(discarded, s, "Garbage"));
    // One capture covers both calls here, so the count is one line from the scene reader and one
    // from the particle reader.
    EXPECT_EQ(lineCount(console.text()), 2u);
}

}  // namespace
