#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include <SDL.h>

#include "AutomationTestSupport.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "birds/Bird.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/ViewportMapping.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/Snapshot.h"
#include "scenes/level/LevelScene.h"
#include "tests/level/LevelSceneProbe.h"

// How the level is framed in the windows players really use, on the baked bundle: a bird big
// enough to see, the whole tower and its eggs in sight, touches landing where things are drawn,
// zoom still working, and a phone's own shape left as it was.
namespace nestovo::app {
namespace {

using scene::SceneRect;

class FramingTest : public testing::AutomationTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(sdl::SdlLibraries::ensure(false)); }
    static void TearDownTestSuite() {
        sdl::releaseSnapshotResources();
        sdl::SdlLibraries::shutdown();
    }

    // A shell on the real bundle in a window of `pixels`, playing `level` with `perches` perches:
    // started from the title, the curtain touched and the framing settled on the tower.
    std::unique_ptr<Shell> playing(const std::string& level, int perches, Size pixels) {
        Options options = fixtureOptions();
        options.bundleDir = testing::kBuildBundle.string();
        options.viewportWidth = static_cast<int>(pixels.width);
        options.viewportHeight = static_cast<int>(pixels.height);
        options.seed = 7;
        std::filesystem::create_directories(options.dataDir);
        std::ofstream(std::filesystem::path(options.dataDir) / "nestovo20.json")
            << R"({"days":1,"journalTextures":[],"achievementIDs":[],"currentScene":")" << level << R"(","perchCount":)"
            << perches << "}\n";
        auto shell = std::make_unique<Shell>(options, writer());
        if (!shell->start()) return nullptr;
        tapNamed(*shell, "Start");
        advance(*shell, 7.0);  // the hand-over and the start label
        tapNamed(*shell, "Curtain");
        // The curtain lifts (and the framing closes in on the tower); the next day brings the
        // first bird and its first drop, which is taken back so that nothing hovers.
        advance(*shell, 12.5);
        probe(dynamic_cast<level::LevelScene&>(*shell->view().scene())).resetFallingSprites();
        return shell;
    }

    static level::LevelScene& levelOf(Shell& shell) { return dynamic_cast<level::LevelScene&>(*shell.view().scene()); }

    static void advance(Shell& shell, double seconds) {
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 60)); ++frame) shell.advance(1.0 / 60);
    }

    static void tapNamed(Shell& shell, const std::string& name) {
        const auto node = findVisibleNode(*shell.view().scene(), name);
        ASSERT_NE(node, nullptr) << name;
        shell.touch(scene::TouchPhase::Began, 1, scenePosition(*node));
        shell.touch(scene::TouchPhase::Ended, 1, scenePosition(*node));
    }

    // The rows of the window the node covers when drawn: the frame is drawn once as it is and
    // once without the node, and the rows that differ are the node's.
    int drawnHeight(Shell& shell, scene::Node& node) {
        const Size pixels = shell.view().viewportSize();
        const int w = static_cast<int>(pixels.width), h = static_cast<int>(pixels.height);
        const auto shot = [&](const char* name) {
            scene::DrawList list;
            shell.buildDrawList(list);
            const std::string path = (dir() / name).string();
            EXPECT_TRUE(sdl::snapshotToPng(list, shell.engine().bundle(), w, h, path));
            std::string problem;
            SDL_Surface* loaded = sdl::loadPngFile(path, problem);
            SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (loaded) SDL_FreeSurface(loaded);
            return std::shared_ptr<SDL_Surface>(rgba, [](SDL_Surface* s) {
                if (s) SDL_FreeSurface(s);
            });
        };
        const auto with = shot("with.png");
        node.setHidden(true);
        const auto without = shot("without.png");
        node.setHidden(false);
        if (!with || !without) return 0;
        int first = -1, last = -1;
        for (int y = 0; y < h; ++y) {
            const auto* a = static_cast<const std::uint8_t*>(with->pixels) + y * with->pitch;
            const auto* b = static_cast<const std::uint8_t*>(without->pixels) + y * without->pitch;
            bool differs = false;
            for (int x = 0; x < 4 * w && !differs; ++x) differs = std::abs(a[x] - b[x]) > 8;
            if (!differs) continue;
            if (first < 0) first = y;
            last = y;
        }
        return first < 0 ? 0 : last - first + 1;
    }
};

// A sprite's frame in scene points.
SceneRect frameInScene(const scene::SpriteNode& sprite, const scene::Scene& scene) {
    const Size size = sprite.size();
    const Point anchor = sprite.anchorPoint();
    SceneRect box{1e9, 1e9, -1e9, -1e9};
    for (const Point corner : {Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}}) {
        const Point local{(corner.x - anchor.x) * size.width, (corner.y - anchor.y) * size.height};
        const Point at = sprite.convertPointToNode(local, scene);
        box = {std::min(box.x0, at.x), std::min(box.y0, at.y), std::max(box.x1, at.x), std::max(box.y1, at.y)};
    }
    return box;
}

bool inside(const SceneRect& inner, const SceneRect& outer, double slack = 1e-6) {
    return SceneRect{outer.x0 - slack, outer.y0 - slack, outer.x1 + slack, outer.y1 + slack}.contains(inner);
}

const struct Window {
    const char* name;
    Size pixels;
    bool phone;  // the phone's own portrait shape, where nothing may change
} kWindows[] = {
    {"1920x1080", {1920, 1080}, false},
    {"1600x900", {1600, 900}, false},
    {"844x390", {844, 390}, false},
    {"750x1334", {750, 1334}, true},
};

TEST_F(FramingTest, AtOnePerchTheBirdIsBigInLandscapeWindowsAndThePhoneIsUnchanged) {
    for (const Window& window : kWindows) {
        SCOPED_TRACE(window.name);
        auto shell = playing("LevelOne", 1, window.pixels);
        ASSERT_NE(shell, nullptr);
        level::LevelScene& level = levelOf(*shell);
        ASSERT_EQ(probe(level).game().stack.perchCount, 1);
        ASSERT_EQ(probe(level).game().stack.birds.size(), 1u);
        const SceneRect visible = shell->view().visibleSceneRect();
        const int height = drawnHeight(*shell, *probe(level).birdSprites().front());
        RecordProperty(std::string("bird px at ") + window.name, height);
        if (window.phone) {
            // The phone's own picture stays as it was: the whole scene, the bird as small as ever.
            EXPECT_EQ(visible, SceneRect::around(level.size()));
            continue;
        }
        EXPECT_GE(height, 0.08 * window.pixels.height) << "the bird is " << height << " px tall";
        // The strike markers stay at the top of what is shown, inside the window.
        const auto strikes = level.childNodeWithName("Strikes");
        ASSERT_NE(strikes, nullptr);
        EXPECT_LT(strikes->position().y, visible.y1);
        EXPECT_GT(strikes->position().y, visible.y1 - 0.15 * visible.height());
        // So does the progress line at the foot of what is shown: framed on the tower, the
        // scene's own foot is below the picture.
        EXPECT_TRUE(inside(frameInScene(*probe(level).words().progressLine().plate(), level), visible));
    }
}

TEST_F(FramingTest, AtTwelvePerchesTheWholeTowerAndTheTopBirdsEggsAreInSight) {
    for (const Window& window : kWindows) {
        SCOPED_TRACE(window.name);
        auto shell = playing("LevelTwelve", 12, window.pixels);
        ASSERT_NE(shell, nullptr);
        level::LevelScene& level = levelOf(*shell);
        ASSERT_EQ(probe(level).game().stack.perchCount, 12);
        // A bird on every perch, as a player who has got this far has, and no day loop to drop
        // eggs of its own between the drops below.
        level.removeAllActions();
        auto& birds = probe(level).game().stack.birds;
        while (birds.size() < 12) birds.emplace_back(probe(level).definition().birdCandidates.front());
        probe(level).layOutPerches();
        advance(*shell, 1.0);
        const SceneRect visible = shell->view().visibleSceneRect();
        if (window.phone) {
            EXPECT_EQ(visible, SceneRect::around(level.size()));
        }

        // With a few points to spare: at the phone's shape the scene file's lowest perch reaches
        // two points below the scene's foot with its picture's empty margin, as it always has.
        constexpr double emptyMargin = 4.0;
        for (int i = 0; i < 12; ++i) {
            EXPECT_TRUE(inside(frameInScene(*probe(level).perchSprites()[i], level), visible, emptyMargin))
                << "perch " << i;
            EXPECT_TRUE(inside(frameInScene(*probe(level).birdSprites()[i], level), visible, emptyMargin))
                << "bird " << i;
        }
        // Drop after drop, whatever the top bird flings hovers in sight.
        const auto& egg = probe(level).eggSprites().back();
        const auto& decoy = probe(level).decoySprites().back();
        int seen = 0;
        for (int drop = 0; drop < 40; ++drop) {
            probe(level).resetFallingSprites();
            probe(level).dropEggs(true);
            advance(*shell, 0.8);  // flung out, hovering
            for (const auto* sprite : {egg.get(), decoy.get()}) {
                if (sprite->alpha() <= 0.0) continue;
                ++seen;
                EXPECT_TRUE(inside(frameInScene(*sprite, level), visible)) << "drop " << drop;
            }
        }
        EXPECT_GE(seen, 40);
        probe(level).resetFallingSprites();
        EXPECT_LT(level.snapshot().strikes, 6);
    }
}

TEST_F(FramingTest, TouchesLandWhereThingsAreDrawnAndZoomStillWorks) {
    auto shell = playing("LevelOne", 1, {844, 390});
    ASSERT_NE(shell, nullptr);
    level::LevelScene& level = levelOf(*shell);
    scene::View& view = shell->view();

    // The pixel where the bird's middle is drawn maps back to the bird's middle.
    scene::DrawList list;
    shell->buildDrawList(list);
    ASSERT_FALSE(list.layers.empty());
    const Point bird = probe(level).birdSprites().front()->convertPointToNode({0, 0}, level);
    const Point pixel = scene::sceneToViewport(list.layers.back().framing, view.viewportSize()).apply(bird);
    const Point touched = view.sceneFromViewport(pixel);
    EXPECT_NEAR(touched.x, bird.x, 1e-6);
    EXPECT_NEAR(touched.y, bird.y, 1e-6);
    EXPECT_EQ(view.viewportFromScene(bird), pixel);

    // An egg touched at the pixel where it is drawn is caught.
    probe(level).resetFallingSprites();
    probe(level).dropEggs(true);
    advance(*shell, 0.8);
    const auto& egg = probe(level).eggSprites().front();
    ASSERT_GT(egg->alpha(), 0.0);
    const Point eggPixel = view.viewportFromScene(egg->convertPointToNode({0, 0}, level));
    const std::size_t before = probe(level).game().stack.birds.size();
    shell->touch(scene::TouchPhase::Began, 2, view.sceneFromViewport(eggPixel));
    shell->touch(scene::TouchPhase::Ended, 2, view.sceneFromViewport(eggPixel));
    EXPECT_EQ(probe(level).game().stack.birds.size(), before + 1);
    advance(*shell, 6.0);  // the new perch slides in and the framing follows

    // Dragging up and down zooms the tower between its limits; the framing stays where it is.
    const SceneRect framed = view.visibleSceneRect();
    const auto drag = [&](double dy, int events) {
        Point at = view.sceneFromViewport({420, 200});
        shell->touch(scene::TouchPhase::Began, 3, at);
        for (int i = 0; i < events; ++i) {
            at = at + Point{0, dy};
            shell->touch(scene::TouchPhase::Moved, 3, at);
            shell->advance(1.0 / 60);
        }
        shell->touch(scene::TouchPhase::Ended, 3, at);
    };
    drag(8, 80);
    EXPECT_DOUBLE_EQ(probe(level).environment()->yScale(), 1.5);
    EXPECT_EQ(view.visibleSceneRect(), framed);
    drag(-8, 80);
    EXPECT_DOUBLE_EQ(probe(level).environment()->yScale(), 0.5);
    EXPECT_EQ(view.visibleSceneRect(), framed);
}

// The headless `state` answer reports the framed rectangle, not the whole scene.
TEST_F(FramingTest, TheStateAnswerReportsTheFramedRectangle) {
    std::filesystem::create_directories(dir() / "data");
    std::ofstream(dir() / "data" / "nestovo20.json")
        << R"({"days":1,"journalTextures":[],"achievementIDs":[],"currentScene":"LevelOne","perchCount":1})"
        << "\n";
    const Run result = run("state\nwait 3\ntap Start\nwait 7\ntap Curtain\nwait 6\nstate\nquit\n",
                           "--viewport 1920x1080 --bundle " + testing::kBuildBundle.string());
    ASSERT_EQ(result.exitCode, 0) << result.out;
    std::vector<nlohmann::ordered_json> visible;
    for (const auto& answer : result.answers())
        if (answer.contains("viewport")) visible.push_back(answer["viewport"]["visible"]);
    ASSERT_EQ(visible.size(), 2u) << result.out;
    const auto& title = visible.front();
    const auto& level = visible.back();
    EXPECT_DOUBLE_EQ(title[3].get<double>() - title[1].get<double>(), 1334.0);  // the title, whole
    const double height = level[3].get<double>() - level[1].get<double>();
    EXPECT_LT(height, 700.0);  // the one-perch tower, framed
    EXPECT_NEAR((level[2].get<double>() - level[0].get<double>()) / height, 1920.0 / 1080, 1e-9);
}

}  // namespace
}  // namespace nestovo::app
