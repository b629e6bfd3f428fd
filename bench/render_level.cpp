// The game's own picture at 60 frames a second against a plain SDL loop drawing the same frame.
// LevelTwelve on the real bundle with twelve perches and their birds and an egg drop in the air,
// in the desktop game's window (same renderer choice: SDL's software renderer when the machine
// has no graphics device). Each side runs paced at 60 frames a second, five rounds alternating,
// and the figure is the process's CPU time (user + system, every thread) per second of play:
//
//   game   View::advance(1/60) + draw-list build + our Renderer + present, as the desktop loop
//   ours   our Renderer drawing the frame's ready draw list + present (no simulation)
//   plain  the same frame through SDL_RenderCopyExF, one call a sprite, particle and label + present
//
// Prints one line a side: "<side> cpu_ms_per_frame M cpu_ms_per_s M fps M rounds ..." (medians,
// then each round's CPU ms per frame).
//
// With --plain-only it runs one round of the plain loop alone and prints its line: scripts/bench
// alternates that with the desktop game itself, paused meanwhile, to compare the two processes.
//
//   xvfb-run -a ./bench_render_level [SECONDS_PER_ROUND]
//   xvfb-run -a ./bench_render_level --plain-only SECONDS

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/View.h"
#include "platform/scene/ViewportMapping.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/services/ServicesHub.h"
#include "scenes/level/LevelScene.h"
#include "scenes/level/Registration.h"
#include "tests/level/LevelSceneProbe.h"

using namespace nestovo;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kRounds = 5;
const std::vector<std::string> kSpecies = {"dove", "scissor-tailed-flycatcher", "cardinal", "jay"};

double processCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The plain loop's own textures, made once before timing: one per label text, and for each
/// upright sprite its image stretched once to the size it is drawn at (on whole pixels), as a
/// plain program that knows its sizes would keep it, so that no frame stretches it again; a
/// turned sprite draws the image as loaded.
class PlainFrame {
public:
    PlainFrame(SDL_Renderer* renderer, const scene::ResourceBundle& bundle, sdl::TextCache& texts,
               const scene::DrawLayer& layer, Size pixels)
        : renderer_(renderer), bundle_(bundle), layer_(layer), pixels_(pixels) {
        const Affine toPixels = scene::sceneToViewport(layer.framing, pixels);
        for (const scene::DrawCommand& c : layer.commands) {
            Item item;
            const Affine m = toPixels * c.transform;
            // Position, size and turn of the rectangle on screen, as a plain program keeps them.
            const double sx = std::hypot(m.a, m.b), det = m.a * m.d - m.b * m.c;
            const double sy = sx > 0.0 ? std::abs(det) / sx : 0.0;
            const Point centre = m.apply({c.x + c.width / 2, c.y + c.height / 2});
            item.dst = {static_cast<float>(centre.x - c.width * sx / 2),
                        static_cast<float>(centre.y - c.height * sy / 2), static_cast<float>(c.width * sx),
                        static_cast<float>(c.height * sy)};
            item.degrees = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
            item.flip = det > 0.0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;  // scene y grows up, pixels down
            item.color = {channel(c.modulation.r), channel(c.modulation.g), channel(c.modulation.b),
                          channel(c.modulation.a)};
            item.blend = c.blend == scene::BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            if (c.kind == scene::DrawCommand::Kind::Label) {
                item.texture = texts.get(c.text, c.fontName, static_cast<int>(std::lround(c.fontSize * sy))).texture;
            } else if (!c.texture.isNull()) {
                const bool upright = std::abs(item.degrees) < 1e-6 && item.flip == SDL_FLIP_NONE;
                if (upright) {
                    item.dst = {std::round(item.dst.x), std::round(item.dst.y), std::round(item.dst.w),
                                std::round(item.dst.h)};
                    item.texture = sized(c.texture.name(), static_cast<int>(item.dst.w), static_cast<int>(item.dst.h));
                }
                if (!item.texture) item.texture = image(c.texture.name());
            }
            items_.push_back(item);
        }
    }
    ~PlainFrame() {
        for (auto& [name, texture] : images_)
            if (texture) SDL_DestroyTexture(texture);
    }

    void draw() {
        const Color bg = layer_.background;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
        SDL_RenderClear(renderer_);
        for (const Item& item : items_) {
            if (!item.texture) {
                SDL_SetRenderDrawBlendMode(renderer_, item.blend);
                SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
                SDL_RenderFillRectF(renderer_, &item.dst);
                continue;
            }
            SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
            SDL_SetTextureAlphaMod(item.texture, item.color.a);
            SDL_SetTextureBlendMode(item.texture, item.blend);
            SDL_RenderCopyExF(renderer_, item.texture, nullptr, &item.dst, -item.degrees, nullptr, item.flip);
        }
    }

private:
    struct Item {
        SDL_Texture* texture = nullptr;
        SDL_FRect dst{};
        double degrees = 0.0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };
    static Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }
    SDL_Texture* image(const std::string& name) {
        if (auto it = images_.find(name); it != images_.end()) return it->second;
        SDL_Texture* texture = nullptr;
        if (const auto path = bundle_.imagePath(name)) texture = IMG_LoadTexture(renderer_, path->string().c_str());
        return images_[name] = texture;
    }

    SDL_Texture* sized(const std::string& name, int width, int height) {
        if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
        const std::string key = name + "@" + std::to_string(width) + "x" + std::to_string(height);
        if (auto it = images_.find(key); it != images_.end()) return it->second;
        SDL_Texture* texture = nullptr;
        std::string problem;
        const auto path = bundle_.imagePath(name);
        SDL_Surface* loaded = path ? sdl::loadPngFile(path->string(), problem) : nullptr;
        SDL_Surface* source = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_Surface* stretched =
            source ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        if (stretched && SDL_SoftStretchLinear(source, nullptr, stretched, nullptr) == 0)
            texture = SDL_CreateTextureFromSurface(renderer_, stretched);
        for (SDL_Surface* surface : {loaded, source, stretched})
            if (surface) SDL_FreeSurface(surface);
        return images_[key] = texture;
    }

    SDL_Renderer* renderer_;
    const scene::ResourceBundle& bundle_;
    const scene::DrawLayer& layer_;
    Size pixels_;
    std::vector<Item> items_;
    std::unordered_map<std::string, SDL_Texture*> images_;
};

struct Paced {
    double cpuMsPerSecond, cpuMsPerFrame, framesPerSecond;
};

/// Runs `frame` paced at 60 frames a second for `seconds`. On a loaded machine a frame can take
/// longer than 1/60 s; CPU time per frame is then the figure that still compares.
Paced paced(double seconds, const std::function<void()>& frame) {
    const double cpuBefore = processCpuSeconds();
    const auto start = Clock::now();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
    auto next = start;
    int frames = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        frame();
        ++frames;
        next += period;
        if (next < Clock::now()) next = Clock::now();  // late: no burst of frames to catch up
        std::this_thread::sleep_until(next);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuBefore;
    return {cpu * 1000.0 / elapsed, cpu * 1000.0 / std::max(1, frames), frames / elapsed};
}

}  // namespace

int main(int argc, char** argv) {
    const bool plainOnly = argc > 2 && std::string(argv[1]) == "--plain-only";
    const double roundSeconds = plainOnly ? std::atof(argv[2]) : argc > 1 ? std::atof(argv[1]) : 2.0;
    const auto documents =
        std::filesystem::temp_directory_path() / ("nestovo-bench-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(documents);
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{documents};
    scene::EngineContext engine;
    engine.setBundle(scene::ResourceBundle(NESTOVO_BUILD_BUNDLE_DIR));
    services::DocumentWriter writer;
    services::ServicesHub services(engine.mainQueue(), writer, documents);
    level::registerLevelScenes(engine.sceneClasses(), services);
    const Console::Sink quiet = [](std::string_view) {};
    const Console::Route quietRoute(quiet);

    std::vector<std::string> journal;
    for (int i = 0; i < 20; ++i) journal.push_back(kSpecies[i % kSpecies.size()]);
    std::ofstream(documents / "nestovo20.json") << nlohmann::json{
        {"days", 40},
        {"journalTextures", journal},
        {"currentScene", "LevelTwelve"},
        {"perchCount", 12},
        {"achievementIDs", nlohmann::json::array()}}.dump();

    std::string error;
    auto window = sdl::DesktopWindow::open(sdl::WindowSettings{}, sdl::bundleImageLocator(engine.bundle()), &error);
    if (!window) {
        std::fprintf(stderr, "bench_render_level: no window: %s\n", error.c_str());
        return 1;
    }
    const scene::LabelNode::Measurer fonts = sdl::fontMeasurer();
    const scene::LabelNode::MeasurerRoute measuring(fonts);
    auto level = std::dynamic_pointer_cast<level::LevelScene>(engine.loadScene("LevelTwelve"));
    if (!level) {
        std::fprintf(stderr, "bench_render_level: LevelTwelve is not in the bundle\n");
        return 1;
    }
    const Size pixels = window->drawableSize();
    scene::View view(engine);
    view.setViewportSize(pixels);
    view.presentScene(level);
    view.advance(0.0);
    auto& birds = probe(level).game().stack.birds;
    while (static_cast<int>(birds.size()) < probe(level).definition().perchMaximum)
        birds.emplace_back(kSpecies[birds.size() % kSpecies.size()]);
    probe(level).layOutPerches();
    probe(level).dropEggs(true);
    for (int i = 0; i < 45; ++i) view.advance(kFrame);  // the eggs flung out and hovering

    sdl::Renderer& renderer = window->renderer();
    scene::DrawList frame;
    view.buildDrawList(frame);
    PlainFrame plain(renderer.sdlRenderer(), engine.bundle(), renderer.texts(), frame.layers.at(0), pixels);
    scene::DrawList playing;
    int played = 0;
    const auto drawGame = [&] {
        // The drop starts again every 1.5 s so that eggs are always in the air.
        if (++played % 90 == 0) {
            probe(level).resetFallingSprites();
            probe(level).dropEggs(true);
        }
        view.advance(kFrame);
        view.buildDrawList(playing);
        renderer.draw(playing, pixels);
        window->present();
    };
    const auto drawOurs = [&] {
        renderer.draw(frame, pixels);
        window->present();
    };
    const auto drawPlain = [&] {
        plain.draw();
        window->present();
    };
    if (plainOnly) {
        for (int i = 0; i < 10; ++i) drawPlain();
        const Paced p = paced(roundSeconds, drawPlain);
        std::printf("renderer %s commands %zu\n", window->rendererName().c_str(), frame.layers.at(0).commands.size());
        std::printf("plain cpu_ms_per_frame %.3f cpu_ms_per_s %.1f fps %.1f\n", p.cpuMsPerFrame, p.cpuMsPerSecond,
                    p.framesPerSecond);
        std::fflush(stdout);  // the figures are out even if closing down fails
        return 0;
    }
    for (int i = 0; i < 10; ++i) drawGame(), drawOurs(), drawPlain();  // textures decoded, caches warm

    struct Side {
        const char* name;
        std::function<void()> frame;
        std::vector<double> perSecond, perFrame, fps;
    };
    std::vector<Side> sides = {
        {"game", drawGame, {}, {}, {}}, {"ours", drawOurs, {}, {}, {}}, {"plain", drawPlain, {}, {}, {}}};
    for (int round = 0; round < kRounds; ++round)
        for (Side& side : sides) {
            const Paced p = paced(roundSeconds, side.frame);
            side.perSecond.push_back(p.cpuMsPerSecond);
            side.perFrame.push_back(p.cpuMsPerFrame);
            side.fps.push_back(p.framesPerSecond);
        }
    std::printf("renderer %s commands %zu\n", window->rendererName().c_str(), frame.layers.at(0).commands.size());
    for (const Side& side : sides) {
        std::printf("%s cpu_ms_per_frame %.3f cpu_ms_per_s %.1f fps %.1f rounds", side.name, median(side.perFrame),
                    median(side.perSecond), median(side.fps));
        for (double c : side.perFrame) std::printf(" %.3f", c);
        std::printf("\n");
    }
    std::fflush(stdout);  // the figures are out even if closing down fails
    return 0;
}
