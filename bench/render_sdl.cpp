// One frame of 400 rotated, textured sprites of eight images: through our renderer (scene ->
// draw list -> SDL geometry) against a plain SDL loop drawing the same sprites with
// SDL_RenderCopyEx. In the desktop game's own window, so with the renderer the game picks here
// (SDL's software renderer on a machine without a graphics device; SDL_RENDER_DRIVER still
// chooses). Run both in one process, alternating, so the machine's noise hits them alike; the
// figure that matters is their ratio.
//
//   xvfb-run -a ./bench_render_sdl      (or SDL_VIDEODRIVER=offscreen ./bench_render_sdl)

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/scene/ResourceBundle.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/View.h"
#include "platform/scene/ViewportMapping.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlLibraries.h"

namespace {

using namespace nestovo;

constexpr int spriteCount = 400;
constexpr int imageCount = 8;
constexpr int windowWidth = 450, windowHeight = 800;
constexpr Size sceneSize{750, 1334};

struct SpritePlacement {
    Point position;
    double radians;
    double size;
};

std::string imageName(int i) { return "blob" + std::to_string(i % imageCount); }

// The shared set-up: the game's window and its renderer, a bundle of eight sprite images (soft
// round blobs of different colours), the placements.
struct Stage {
    std::unique_ptr<sdl::DesktopWindow> window;
    SDL_Renderer* renderer = nullptr;
    std::filesystem::path bundle;
    scene::ResourceBundle resources;
    std::vector<SpritePlacement> sprites;
    std::string rendererName;

    Stage() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nestovo-render-XXXXXX").string();
        bundle = mkdtemp(pattern.data());
        std::filesystem::create_directories(bundle / "images");
        resources = scene::ResourceBundle(bundle);
        sdl::WindowSettings settings;
        settings.title = "render bench";
        settings.width = windowWidth;
        settings.height = windowHeight;
        std::string error;
        window = sdl::DesktopWindow::open(settings, sdl::bundleImageLocator(resources), &error);
        if (!window) return;
        renderer = window->renderer().sdlRenderer();
        rendererName = window->rendererName();
        // A soft round blob with real alpha, 64 x 64, like a particle or a small bird.
        for (int i = 0; i < imageCount; ++i) {
            SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
                    const auto a = static_cast<Uint8>(std::clamp(1.0 - d, 0.0, 1.0) * 255);
                    static_cast<Uint32*>(image->pixels)[y * (image->pitch / 4) + x] =
                        SDL_MapRGBA(image->format, static_cast<Uint8>(40 + 25 * i), static_cast<Uint8>(4 * x),
                                    static_cast<Uint8>(4 * y), a);
                }
            IMG_SavePNG(image, (bundle / "images" / (imageName(i) + ".png")).string().c_str());
            SDL_FreeSurface(image);
        }
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1u << 24);
        };
        for (int i = 0; i < spriteCount; ++i)
            sprites.push_back({{(next() - 0.5) * sceneSize.width, (next() - 0.5) * sceneSize.height},
                               next() * 2 * std::numbers::pi,
                               40 + 40 * next()});
    }
    ~Stage() {
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(bundle, ignored);
    }
};

Stage& stage() {
    static Stage instance;
    return instance;
}

// `rebuildEachFrame`: whether the frame includes building the draw list from the scene (what
// the game does) or only drawing a ready list (the renderer alone).
void runOurRenderer(benchmark::State& state, bool rebuildEachFrame) {
    Stage& s = stage();
    if (!s.renderer) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    scene::View view;
    auto root = std::make_shared<scene::Scene>(sceneSize);
    for (std::size_t i = 0; i < s.sprites.size(); ++i) {
        const SpritePlacement& p = s.sprites[i];
        auto sprite = scene::SpriteNode::make(scene::Texture::named(imageName(static_cast<int>(i))), {p.size, p.size});
        sprite->setPosition(p.position);
        sprite->setZRotation(p.radians);
        root->addChild(sprite);
    }
    view.presentScene(root);
    view.setViewportSize({windowWidth, windowHeight});
    sdl::Renderer renderer(s.renderer, sdl::bundleImageLocator(s.resources));
    scene::DrawList list;
    view.buildDrawList(list);
    for (auto _ : state) {
        if (rebuildEachFrame) view.buildDrawList(list);
        renderer.draw(list, {windowWidth, windowHeight});
        SDL_RenderPresent(s.renderer);
    }
    state.SetLabel(s.rendererName);
    state.counters["sprites"] = static_cast<double>(list.layers.at(0).commands.size());
}

void OurRenderer(benchmark::State& state) { runOurRenderer(state, true); }
void OurRendererReadyList(benchmark::State& state) { runOurRenderer(state, false); }

void PlainSdlLoop(benchmark::State& state) {
    Stage& s = stage();
    if (!s.renderer) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < imageCount; ++i) {
        textures.push_back(
            IMG_LoadTexture(s.renderer, (s.bundle / "images" / (imageName(i) + ".png")).string().c_str()));
        SDL_SetTextureBlendMode(textures.back(), SDL_BLENDMODE_BLEND);
    }
    const Affine toPixels = scene::sceneToViewport(scene::Framing::whole(sceneSize), {windowWidth, windowHeight});
    const double scale = toPixels.a;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(s.renderer, 38, 38, 38, 255);
        SDL_RenderClear(s.renderer);
        for (std::size_t i = 0; i < s.sprites.size(); ++i) {
            const SpritePlacement& p = s.sprites[i];
            SDL_Texture* texture = textures[i % imageCount];
            const Point centre = toPixels.apply(p.position);
            const double side = p.size * scale;
            const SDL_FRect dst{static_cast<float>(centre.x - side / 2), static_cast<float>(centre.y - side / 2),
                                static_cast<float>(side), static_cast<float>(side)};
            // Scene angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
            SDL_RenderCopyExF(s.renderer, texture, nullptr, &dst, -p.radians * 180.0 / std::numbers::pi, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(s.renderer);
    }
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    state.SetLabel(s.rendererName);
    state.counters["sprites"] = static_cast<double>(s.sprites.size());
}

// Five rounds, each side once a round, so that a load change on this shared machine falls on
// both alike; scripts/bench takes the median round of each side. CPU time is the whole process's
// (the GL rasteriser draws on worker threads), wall time is real time.
void registerRounds() {
    for (int round = 1; round <= 5; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("OurRenderer" + suffix).c_str(), OurRenderer)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(1.0)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark(("PlainSdlLoop" + suffix).c_str(), PlainSdlLoop)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(1.0)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("OurRendererReadyList", OurRendererReadyList)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerRounds();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
