// The real busiest level on the real bundle: LevelTwelve with a full stack, an egg drop in the
// air, three weather emitters and the journal page up. One frame is View::advance(1/60) plus the
// draw-list build, which is all the engine does per frame besides drawing. Also a level's set-up
// (scene file read, nodes built and bound, save read, perches laid out) on the real bundle.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "levels/SceneSchema.h"
#include "platform/core/Console.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/View.h"
#include "platform/services/ServicesHub.h"
#include "scenes/level/LevelScene.h"
#include "scenes/level/Registration.h"
#include "scenes/shared/Effects.h"
#include "tests/level/LevelSceneProbe.h"

using namespace nestovo;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Shorter than the quickest egg flight (fling 0.5 s + fall 2 s), so a drop is always in the air
// and never ends in a strike (whose save would measure the disk, not the engine).
constexpr int kFramesPerDrop = 120;

const std::vector<std::string> kSpecies = {"dove", "scissor-tailed-flycatcher", "cardinal", "jay"};

/// The build tree's bundle and a private documents folder, for the life of the process.
struct RealBundle {
    // Removed last, once the services (which write into it as they close) are gone.
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("nestovo-bench-frame-" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    const std::filesystem::path& documents = folder.path;
    scene::EngineContext engine;
    services::DocumentWriter writer;
    services::ServicesHub services{engine.mainQueue(), writer};
    // The set-up's save lines would swamp the output: this thread's lines go nowhere meanwhile.
    const Console::Sink quiet = [](std::string_view) {};
    const Console::Route quietRoute{quiet};
    RealBundle() {
        std::filesystem::create_directories(documents);
        engine.setBundle(scene::ResourceBundle(NESTOVO_BUILD_BUNDLE_DIR));
        services.documents().setDirectory(documents);
        level::registerLevelScenes(engine.sceneClasses(), services);
    }
    /// A save on `scene` with `perches` perches and a full journal (108 entries).
    void writeSave(const char* scene, int perches) const {
        std::vector<std::string> journal;
        for (int i = 0; i < levels::schema::kJournalSlots; ++i) journal.push_back(kSpecies[i % kSpecies.size()]);
        std::ofstream(documents / "nestovo20.json") << nlohmann::json{
            {"days", 40},
            {"journalTextures", journal},
            {"currentScene", scene},
            {"perchCount", perches},
            {"achievementIDs", nlohmann::json::array()}}.dump();
    }
};

RealBundle& bundle() {
    static RealBundle instance;
    return instance;
}

std::shared_ptr<level::LevelScene> loadLevel(const char* name) {
    return std::dynamic_pointer_cast<level::LevelScene>(bundle().engine.loadScene(name));
}

/// Brings the drop back to its start and the journal up again.
void newDropUnderJournal(level::LevelScene& level) {
    probe(level).resetFallingSprites();
    probe(level).uncoverJournal();
    probe(level).dropEggs(true);
    probe(level).showJournal();
}

void BM_LevelTwelveBusiestFrame(benchmark::State& state) {
    bundle().writeSave("LevelTwelve", 12);
    auto level = loadLevel("LevelTwelve");
    if (!level) {
        state.SkipWithError("LevelTwelve is not in the bundle");
        return;
    }
    scene::View view(bundle().engine);
    view.setViewportSize({750, 1334});
    view.presentScene(level);
    view.advance(0.0);
    if (!level->snapshot().ready) {
        state.SkipWithError("LevelTwelve did not set up");
        return;
    }
    auto& birds = probe(level).game().stack.birds;
    while (static_cast<int>(birds.size()) < probe(level).definition().perchMaximum)
        birds.emplace_back(kSpecies[birds.size() % kSpecies.size()]);
    probe(level).layOutPerches();
    probe(level).showEffect(shared::kSeasonEffect);
    probe(level).showEffect(shared::kRainEffect);
    probe(level).showEffect(shared::kNightEffect);
    // Each effect's 30 s removal timer is an action of the scene (the only ones it runs here, no
    // day loop being started): drop them so the three emitters stay at their steady state.
    level->removeAllActions();
    newDropUnderJournal(*level);
    for (int i = 0; i < 240; ++i) view.advance(kFrame);  // emitters at their steady state

    scene::DrawList list;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerDrop == 0) {
            state.PauseTiming();
            newDropUnderJournal(*level);
            state.ResumeTiming();
        }
        view.advance(kFrame);
        view.buildDrawList(list);
        benchmark::DoNotOptimize(list.layers.data());
    }
    std::size_t particles = 0, emitters = 0, commands = 0;
    for (const auto& node : level->children())
        if (node->kind() == scene::NodeKind::Emitter) {
            ++emitters;
            particles += static_cast<const scene::EmitterNode&>(*node).particles().size();
        }
    for (const auto& layer : list.layers) commands += layer.commands.size();
    state.counters["emitters"] = static_cast<double>(emitters);
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_LevelTwelveBusiestFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A level's set-up as the game does it: the scene file read and built, then presented.
void BM_LevelTwelveSetUp(benchmark::State& state) {
    bundle().writeSave("LevelTwelve", 12);
    scene::View view(bundle().engine);
    view.setViewportSize({750, 1334});
    for (auto _ : state) {
        auto level = loadLevel("LevelTwelve");
        view.presentScene(level);
        view.advance(0.0);
        benchmark::DoNotOptimize(level.get());
    }
}
BENCHMARK(BM_LevelTwelveSetUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
