// Level scene costs: laying out the tallest stack, and a level's whole set-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "birds/Bird.h"
#include "levels/LevelCatalogue.h"
#include "platform/core/Console.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/View.h"
#include "platform/services/ServicesHub.h"
#include "scenes/level/LevelScene.h"
#include "scenes/level/Registration.h"
#include "tests/level/LevelSceneFiles.h"
#include "tests/level/LevelSceneProbe.h"

using namespace nestovo;

namespace {

/// A temporary bundle of generated level scenes and a documents folder holding a save with the
/// given perch count, for the life of the process.
struct BenchWorld {
    std::filesystem::path root;
    scene::EngineContext engine;
    services::DocumentWriter writer;
    services::ServicesHub services{engine.mainQueue(), writer};
    // The set-up's save lines would swamp the output: this thread's lines go nowhere meanwhile.
    const Console::Sink quiet = [](std::string_view) {};
    const Console::Route quietRoute{quiet};
    BenchWorld() {
        root = std::filesystem::temp_directory_path() / ("nestovo-bench-level-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        level::fixture::writeLevelBundle(root / "bundle");
        std::filesystem::create_directories(root / "documents");
        engine.setBundle(scene::ResourceBundle(root / "bundle"));
        services.documents().setDirectory(root / "documents");
        level::registerLevelScenes(engine.sceneClasses(), services);
    }
    ~BenchWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void writeSave(const char* scene, int perchCount) const {
        std::ofstream(root / "documents" / "nestovo20.json") << nlohmann::json{
            {"days", 5},
            {"journalTextures", nlohmann::json::array()},
            {"currentScene", scene},
            {"perchCount", perchCount},
            {"achievementIDs", nlohmann::json::array()}}.dump();
    }
};

BenchWorld& world() {
    static BenchWorld instance;
    return instance;
}

/// LevelTwelve with twelve perches and twelve birds, presented in a headless view.
struct TallStack {
    scene::View view{world().engine};
    std::shared_ptr<level::LevelScene> level;
    TallStack() {
        world().writeSave("LevelTwelve", 12);
        auto loaded = world().engine.loadScene("LevelTwelve");
        level = std::dynamic_pointer_cast<level::LevelScene>(loaded);
        view.presentScene(loaded);
        for (int i = 0; i < 12; ++i)
            probe(level).game().stack.birds.emplace_back(i % 2 ? "scissor-tailed-flycatcher" : "dove");
        view.advance(0.0);
    }
};

// One sideways drag event's worth of layout, and the zero-length step that applies its
// set-texture actions (so action lists do not pile up between iterations).
void BM_LayOutPerchesTwelveBirds(benchmark::State& state) {
    TallStack stack;
    int rotation = 0;
    for (auto _ : state) {
        level::LevelSceneProbe probe(*stack.level);
        probe.game().stack.rotation = rotation;
        rotation = (rotation + 1) % 72;
        probe.layOutPerches();
        stack.view.advance(0.0);
    }
}
BENCHMARK(BM_LayOutPerchesTwelveBirds)->Unit(benchmark::kMicrosecond);

// The same step without a layout: subtract it from the figure above for the layout alone.
void BM_StepWithoutLayout(benchmark::State& state) {
    TallStack stack;
    for (auto _ : state) stack.view.advance(0.0);
}
BENCHMARK(BM_StepWithoutLayout)->Unit(benchmark::kMicrosecond);

// A level's set-up when presented: scene file read and built, nodes bound, textures made, save
// loaded, perches laid out.
void BM_LevelSetUpFromFile(benchmark::State& state) {
    world().writeSave("LevelTen", 6);
    scene::View view(world().engine);
    for (auto _ : state) {
        auto loaded = world().engine.loadScene("LevelTen");
        view.presentScene(loaded);
        benchmark::DoNotOptimize(loaded.get());
    }
}
BENCHMARK(BM_LevelSetUpFromFile)->Unit(benchmark::kMillisecond);

// The set-up alone (didMoveToView), on scenes built beforehand from a parsed document.
void BM_LevelSetUpOnly(benchmark::State& state) {
    world().writeSave("LevelTen", 6);
    const auto document = level::fixture::levelSceneDocument(*levels::findLevel("LevelTen"));
    scene::View view(world().engine);
    for (auto _ : state) {
        state.PauseTiming();
        auto built = scene::files::sceneFromJson(document, "LevelTen", world().engine);
        state.ResumeTiming();
        view.presentScene(built);
    }
}
BENCHMARK(BM_LevelSetUpOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
