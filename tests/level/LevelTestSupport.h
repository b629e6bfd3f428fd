#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "levels/LevelCatalogue.h"
#include "levels/SceneSchema.h"
#include "platform/core/Console.h"
#include "platform/core/Random.h"
#include "platform/scene/View.h"
#include "platform/services/GameServices.h"
#include "platform/services/GameServicesRecord.h"
#include "platform/services/LocalPlayer.h"
#include "scenes/level/LevelScene.h"
#include "scenes/level/Registration.h"
#include "tests/level/LevelSceneFiles.h"
#include "tests/level/LevelSceneProbe.h"
#include "tests/shared/SceneHarness.h"

namespace nestovo::level::testing_support {

using nlohmann::json;

/// A folder that lives as long as the test process and is removed when it ends, whether its
/// tests passed or failed.
struct ProcessTempFolder {
    std::filesystem::path path;
    ~ProcessTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

/// The generated bundle, written once per test process.
inline const std::filesystem::path& fixtureBundle() {
    static const ProcessTempFolder root{[] {
        auto dir = std::filesystem::temp_directory_path() / ("nestovo-level-bundle-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        fixture::writeLevelBundle(dir);
        return dir;
    }()};
    return root.path;
}

/// Stands in for the title scene, which the level engine knows only by its name.
class TitleStandIn : public scene::Scene {
public:
    TitleStandIn() { setClassName(std::string(levels::schema::kTitleScene)); }
};

/// The thirteen levels, and a stand-in for the title, as scene classes of `runtime`.
inline void registerLevels(testkit::ServicesForTest& runtime) {
    registerLevelScenes(runtime.engine.sceneClasses(), runtime.services);
    runtime.engine.sceneClasses().add(std::string(levels::schema::kTitleScene),
                                      [] { return std::make_shared<TitleStandIn>(); });
}

/// A seed for the engine's random source under which `draws` (run on a copy) returns true.
inline std::uint64_t seedWhere(const std::function<bool(Random&)>& draws) {
    for (std::uint64_t seed = 1; seed < 100000; ++seed) {
        Random probe(seed);
        if (draws(probe)) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 1;
}

/// Counts the lines of `text` equal to `line`.
inline int countLines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int n = 0;
    for (std::string each; std::getline(in, each);)
        if (each == line) ++n;
    return n;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string each; std::getline(in, each);) out.push_back(each);
    return out;
}

inline std::string textureName(const std::shared_ptr<scene::SpriteNode>& sprite) { return sprite->texture().name(); }
inline std::string textureName(const scene::NodePtr& node) {
    if (!node || node->kind() != scene::NodeKind::Sprite) return "<not a sprite>";
    return std::static_pointer_cast<scene::SpriteNode>(node)->texture().name();
}

/// One level scene presented in a headless view of a runtime of its own: a fresh documents
/// directory, a counting audio output, the generated bundle and a random source seeded with 7.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        services_ = std::make_unique<testkit::ServicesForTest>(
            bundleRoot(), std::string("level-") + info->test_suite_name() + "-" + info->name());
        registerLevels(*services_);
        hub().gameServices().setLeaderboardID("nestovo_001");
    }
    void TearDown() override {
        view_.reset();
        services_.reset();
    }

    scene::EngineContext& engine() { return services_->engine; }
    services::ServicesHub& hub() { return services_->services; }

    /// The bundle the fixture points at; the generated one unless a test overrides it.
    virtual std::filesystem::path bundleRoot() const { return fixtureBundle(); }

    /// Loads the level's scene file and presents it (its set-up runs).
    std::shared_ptr<LevelScene> present(const std::string& name) {
        auto loaded = engine().loadScene(name);
        auto level = std::dynamic_pointer_cast<LevelScene>(loaded);
        if (loaded) view().presentScene(loaded);
        return level;
    }

    /// The scene the view shows now, as a level.
    std::shared_ptr<LevelScene> shown() { return std::dynamic_pointer_cast<LevelScene>(view().sceneRef()); }

    scene::View& view() {
        if (!view_) view_ = std::make_unique<scene::View>(engine());
        return *view_;
    }
    void advance(double seconds) { testkit::advance(view(), seconds); }
    void frame() { view().advance(1.0 / 60.0); }

    void began(Point at, int id = 1) { view().dispatchTouch(scene::TouchPhase::Began, id, at); }
    void moved(Point at, int id = 1) { view().dispatchTouch(scene::TouchPhase::Moved, id, at); }
    void ended(Point at, int id = 1) { view().dispatchTouch(scene::TouchPhase::Ended, id, at); }
    void tap(Point at) {
        began(at);
        ended(at);
    }

    /// Presents a level and starts play once the start label is in.
    std::shared_ptr<LevelScene> presentAndStart(const std::string& name) {
        auto level = present(name);
        advance(2.0);
        tap(fixture::kCurtainTouch);
        return level;
    }

    /// A node's centre in the scene's coordinates.
    static Point scenePoint(const scene::Node& node) { return node.convertPointToNode({0, 0}, *node.scene()); }

    std::filesystem::path saveFile() const { return services_->documents() / "nestovo20.json"; }
    void writeSave(const json& document) const { std::ofstream(saveFile()) << document.dump(); }
    json readSave() const {
        std::ifstream in(saveFile());
        return json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

    /// Signs the local player in and turns the game services on, as the shell's handler does.
    void signIn() {
        hub().localPlayer().setSignInMode(services::SignInMode::Local);
        hub().localPlayer().setAuthenticateHandler([](auto, const auto&) {});
        engine().mainQueue().drain();
        hub().gameServices().setEnabled(true);
    }
    services::GameServicesRecord record() const {
        services::DamagedFiles looked;  // a look at the disk, not the program's reading
        return services::GameServicesRecord::load(services::GameServicesRecord::pathIn(services_->documents()), looked);
    }

    int sounds(const std::string& file) const { return services_->audio.count(file); }
    /// The music channel's one-off sounds started, by file name ("swell.ogg").
    int musicOnce(const std::string& file) const {
        const auto it = services_->audio.musicOnce.find(file);
        return it == services_->audio.musicOnce.end() ? 0 : it->second;
    }

    ConsoleCapture console;

private:
    std::unique_ptr<testkit::ServicesForTest> services_;
    std::unique_ptr<scene::View> view_;
};

/// A level test on the bundle the baker writes at build time: the scene files the game ships,
/// whose shapes (a page drawn inside the game-end overlay, labels on the curtain) the generated
/// fixture does not have. Where a scene's structure matters, tests run here.
class BakedLevelTest : public LevelTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(NESTOVO_BUILD_BUNDLE_DIR) / "scenes" / "LevelThirteen.json"))
            GTEST_SKIP() << "no baked bundle at " << NESTOVO_BUILD_BUNDLE_DIR;
        LevelTest::SetUp();
    }
    std::filesystem::path bundleRoot() const override { return NESTOVO_BUILD_BUNDLE_DIR; }

    /// Where the curtain and nothing drawn on it is: its lower left, far from every word.
    static constexpr Point kCurtainCorner{-330, -600};

    /// Presents level `name` over a save of `save` that names it.
    std::shared_ptr<LevelScene> presentSaved(const char* name, json save) {
        save["currentScene"] = name;
        writeSave(save);
        return present(name);
    }
};

}  // namespace nestovo::level::testing_support
