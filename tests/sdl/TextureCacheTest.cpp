#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "SdlTestSupport.h"
#include "platform/core/Console.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TextureCache.h"

namespace nestovo::sdl {
namespace {

// Overrides can be any size: five 64 x 64 images (16 KB each) against a budget of three.
// A 120 x 120 window's black layer in `list` with one sprite of `texture`, to be placed.
scene::DrawCommand& spriteOnBlack(scene::DrawList& list, const char* texture) {
    scene::DrawLayer& layer = list.layers.emplace_back();
    layer.framing = scene::Framing::whole({120, 120});
    layer.background = {0, 0, 0, 1};
    scene::DrawCommand& sprite = layer.commands.emplace_back();
    sprite.texture = scene::Texture::named(texture);
    return sprite;
}

// The target's pixels after each of three draws of the same list: the first draw stretches what
// the later ones draw from what was kept.
std::vector<std::vector<Uint8>> drawnFrames(Renderer& renderer, const scene::DrawList& list,
                                            const SDL_Surface& target) {
    std::vector<std::vector<Uint8>> pictures;
    for (int frame = 0; frame < 3; ++frame) {
        renderer.draw(list, {static_cast<double>(target.w), static_cast<double>(target.h)});
        const auto* pixels = static_cast<const Uint8*>(target.pixels);
        pictures.emplace_back(pixels, pixels + target.pitch * target.h);
    }
    return pictures;
}

class TextureCacheBudget : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdlRenderer, nullptr) << SDL_GetError();
        for (const char* name : kNames) bundle.addSolidImage(name, 64, 64, 10, 20, 30);
    }
    void TearDown() override {
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
    }

    static constexpr std::size_t kImageBytes = 64 * 64 * 4;
    static constexpr const char* kNames[] = {"budget-a", "budget-b", "budget-c", "budget-d", "budget-e"};
    testing::TempBundle bundle;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
};

TEST_F(TextureCacheBudget, LetsTheLeastRecentlyDrawnGoAndSaysSoOnce) {
    ConsoleCapture console;
    TextureCache cache(sdlRenderer, bundle.images(), 3 * kImageBytes);
    // Frames: a, b, c fill the budget; a is drawn again; d must push one out: b, drawn longest ago.
    const std::vector<std::vector<const char*>> frames = {{"budget-a"}, {"budget-b"}, {"budget-c"},
                                                          {"budget-a"}, {"budget-d"}, {"budget-e"}};
    for (const auto& frame : frames) {
        cache.beginFrame();
        for (const char* name : frame) ASSERT_NE(cache.get(scene::Texture::named(name)), nullptr) << name;
        EXPECT_LE(cache.bytes(), 3 * kImageBytes);
    }
    EXPECT_EQ(cache.size(), 3u) << "a, d and e are kept";
    // a was drawn after b and c: it is still the texture it was (no new decode means the same
    // texture handed back even when a new image then needs room).
    cache.beginFrame();
    SDL_Texture* a = cache.get(scene::Texture::named("budget-a"));
    EXPECT_EQ(cache.get(scene::Texture::named("budget-a")), a);
    EXPECT_EQ(cache.size(), 3u);
    const std::string said = console.text();
    EXPECT_NE(said.find("Images need more than the"), std::string::npos) << said;
    EXPECT_EQ(said.find("Images need"), said.rfind("Images need")) << "one line, not one an eviction";
}

TEST_F(TextureCacheBudget, NeverLetsGoOfWhatThisFrameDraws) {
    ConsoleCapture console;
    TextureCache cache(sdlRenderer, bundle.images(), 2 * kImageBytes);
    cache.beginFrame();
    std::vector<SDL_Texture*> drawn;
    for (const char* name : kNames) drawn.push_back(cache.get(scene::Texture::named(name)));
    // One frame needs all five: over the budget for that frame rather than a texture freed mid-draw.
    EXPECT_EQ(cache.size(), 5u);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(cache.get(scene::Texture::named(kNames[i])), drawn[i]) << kNames[i];
    // The next frame begins within the budget again, keeping what was drawn last.
    cache.beginFrame();
    EXPECT_LE(cache.bytes(), 2 * kImageBytes);
    EXPECT_EQ(cache.size(), 2u);
}

// On the software renderer a sprite drawn at one size frame after frame is stretched once, not
// every frame; a new size (a zoom, a resize) is stretched again once it holds.
TEST_F(TextureCacheBudget, ASizeThatHoldsIsStretchedOnce) {
    TextureCache cache(sdlRenderer, bundle.images());
    ASSERT_TRUE(cache.keepsDrawnSizes());
    const scene::Texture image = scene::Texture::named("budget-a");
    const struct {
        int width, height;
        bool made;
    } frames[] = {{100, 100, false}, {100, 100, true}, {100, 100, true}, {30, 40, false}, {30, 40, true}};
    SDL_Texture* previous = nullptr;
    for (const auto& f : frames) {
        cache.beginFrame();
        SDL_Texture* sized = cache.atDrawnSize(image, f.width, f.height);
        EXPECT_EQ(sized != nullptr, f.made) << f.width << " x " << f.height;
        if (!sized) continue;
        int w = 0, h = 0;
        SDL_QueryTexture(sized, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, f.width);
        EXPECT_EQ(h, f.height);
        if (previous && f.width == 100) {
            EXPECT_EQ(sized, previous) << "kept, not made again";
        }
        previous = sized;
    }
}

// In play the cache keeps a working set: past it, what has not been drawn for a while (the
// title's pictures once a level shows) goes quietly; what was drawn lately stays even past it.
TEST_F(TextureCacheBudget, PastTheWorkingSetWhatLiesIdleGoesQuietly) {
    ConsoleCapture console;
    TextureCache cache(sdlRenderer, bundle.images(), 100 * kImageBytes, 2 * kImageBytes);
    auto drawFrames = [&](std::uint64_t frames, std::vector<const char*> names) {
        for (std::uint64_t f = 0; f < frames; ++f) {
            cache.beginFrame();
            for (const char* name : names) cache.get(scene::Texture::named(name));
        }
    };
    drawFrames(1, {"budget-a", "budget-b", "budget-c"});  // the title: three pictures
    drawFrames(TextureCache::kIdleFrames - 2, {"budget-c"});
    EXPECT_EQ(cache.size(), 3u) << "over the working set, but nothing has been idle long enough";
    drawFrames(2, {"budget-c", "budget-d"});  // the next scene shows
    EXPECT_EQ(cache.size(), 2u) << "a and b, idle, are let go; c and d, drawn, stay";
    EXPECT_LE(cache.bytes(), 2 * kImageBytes);
    drawFrames(TextureCache::kIdleFrames + 1, {"budget-a", "budget-c", "budget-d"});
    EXPECT_EQ(cache.size(), 3u) << "what is drawn stays, even past the working set";
    EXPECT_EQ(console.text(), "") << "nothing for the player to hear about";
}

// A picture far larger than the window (a veil over the whole world) keeps only the part the
// window shows at its drawn size, and that part is what the whole stretch shows there.
TEST_F(TextureCacheBudget, APartOfTheDrawnSizeIsKeptAtThePartsSize) {
    bundle.addSolidImage("veil", 32, 32, 200, 40, 10);
    TextureCache cache(sdlRenderer, bundle.images());
    const scene::Texture veil = scene::Texture::named("veil");
    const TextureCache::Part shown{300, 200, 90, 160};
    for (int frame = 0; frame < 2; ++frame) {
        cache.beginFrame();
        SDL_Texture* sized = cache.atDrawnSize(veil, 1000, 1000, &shown);
        if (frame == 0) continue;
        ASSERT_NE(sized, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(sized, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 90);
        EXPECT_EQ(h, 160);
    }
    const TextureCache::Part outside{950, 0, 100, 100};
    cache.beginFrame();
    EXPECT_EQ(cache.atDrawnSize(veil, 1000, 1000, &outside), nullptr) << "a part beyond the picture";
}

// A picture of which less than half shows is kept at its drawn size from its first frame (SDL would
// stretch all of it into a picture of that size); one mostly shown waits for a size that holds.
TEST_F(TextureCacheBudget, APictureMostlyOffTheWindowIsKeptAtOnce) {
    bundle.addSolidImage("curtain", 32, 32, 200, 40, 10);
    const struct {
        TextureCache::Part shown;
        bool atOnce;
    } cases[] = {
        {{300, 200, 90, 160}, true},  // a window's worth of a large picture
        {{0, 0, 1000, 499}, true},    // just under half
        {{0, 0, 1000, 500}, false},   // half
        {{0, 0, 1000, 1000}, false},  // all of it
    };
    for (const auto& c : cases) {
        TextureCache cache(sdlRenderer, bundle.images());
        cache.beginFrame();
        SDL_Texture* first = cache.atDrawnSize(scene::Texture::named("curtain"), 1000, 1000, &c.shown);
        EXPECT_EQ(first != nullptr, c.atOnce) << c.shown.width << " x " << c.shown.height;
        cache.beginFrame();
        EXPECT_NE(cache.atDrawnSize(scene::Texture::named("curtain"), 1000, 1000, &c.shown), nullptr)
            << c.shown.width << " x " << c.shown.height << ", the second frame";
    }
}

// The picture is the same whether the renderer stretches the sprite or draws the kept copy.
TEST_F(TextureCacheBudget, TheKeptCopyDrawsWhatTheStretchDrew) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 120, 120, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(software, nullptr);
    bundle.addSolidImage("half", 16, 16, 200, 40, 10);
    {
        Renderer renderer(software, bundle.images());
        scene::DrawList list;
        scene::DrawCommand& sprite = spriteOnBlack(list, "half");
        sprite.x = 10.3;
        sprite.y = 20.6;
        sprite.width = 70;
        sprite.height = 50;
        sprite.modulation = {1, 1, 1, 0.8};
        const std::vector<std::vector<Uint8>> pictures = drawnFrames(renderer, list, *target);
        int differing = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i) differing += std::abs(pictures[0][i] - pictures[2][i]) > 3;
        // Edges may move by under a pixel onto whole pixels: one row and one column at most.
        EXPECT_LE(differing, 4 * (70 + 50 + 2)) << "of " << pictures[0].size() << " channel values";
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);
}

// Images decoded ahead (a scene just presented) draw the very pixels an image read on its first
// draw does, whether the frame that draws them finds them made already or still decoding, and
// asking again for what is kept, or for the scene before's images, changes nothing.
TEST_F(TextureCacheBudget, ImagesDecodedAheadDrawWhatAFirstDrawReads) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 120, 120, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(software, nullptr);
    bundle.addSolidImage("ahead-red", 40, 30, 220, 30, 20);
    bundle.addSolidImage("ahead-blue", 30, 40, 20, 40, 230, 128);
    scene::DrawList list;
    for (const char* name : {"ahead-red", "ahead-blue"}) {
        scene::DrawCommand& sprite = spriteOnBlack(list, name);
        sprite.x = 10;
        sprite.y = 10;
        sprite.width = 60;
        sprite.height = 40;
    }
    const auto drawn = [&](bool ahead, int framesBefore) {
        Renderer renderer(software, bundle.images());
        if (ahead) {
            renderer.textures().decodeAhead({scene::Texture::named("budget-a")});  // a scene gone before it drew
            renderer.textures().decodeAhead({scene::Texture::named("ahead-red"), scene::Texture::named("ahead-blue")});
        }
        scene::DrawList empty;
        for (int i = 0; i < framesBefore; ++i) renderer.draw(empty, {120, 120});
        if (ahead) renderer.textures().decodeAhead({scene::Texture::named("ahead-red")});
        return drawnFrames(renderer, list, *target);
    };
    const std::vector<std::vector<Uint8>> read = drawn(false, 0);
    for (const int framesBefore : {0, 1, 3}) {
        const std::vector<std::vector<Uint8>> ahead = drawn(true, framesBefore);
        for (std::size_t frame = 0; frame < read.size(); ++frame)
            EXPECT_TRUE(ahead[frame] == read[frame])
                << "frame " << frame << " after " << framesBefore << " empty frames";
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);
}

// A sprite larger than the window, reaching past its edges, draws the same picture from the kept
// part as from the stretch; one wholly off the window is not drawn, and its picture not read.
TEST_F(TextureCacheBudget, ASpritePastTheWindowKeepsWhatShowsAndOneOffItIsNotRead) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 120, 120, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(software, nullptr);
    // A gradient, so that a part taken from the wrong place would show.
    bundle.addGradientImage("wide", 64, 16);
    ConsoleCapture console;
    {
        Renderer renderer(software, bundle.images());
        scene::DrawList list;
        scene::DrawCommand& sprite = spriteOnBlack(list, "wide");
        sprite.x = -150;
        sprite.y = -20;
        sprite.width = 400;
        sprite.height = 100;
        sprite.modulation = {1, 1, 1, 1};
        scene::DrawCommand& away = list.layers.back().commands.emplace_back(sprite);
        away.texture = scene::Texture::named("not-in-the-bundle");
        away.x = 130;
        const std::vector<std::vector<Uint8>> pictures = drawnFrames(renderer, list, *target);
        // The part is stretched from the source pixels under it, rounded to whole pixels as SDL's
        // own clipped stretch rounds them: the sampling may move by under a source pixel (this
        // gradient steps by 16 a source row), never a part taken from elsewhere.
        int largest = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
            largest = std::max(largest, std::abs(pictures[0][i] - pictures[2][i]));
        EXPECT_LE(largest, 12);
        EXPECT_LE(renderer.textures().bytes(), std::size_t(64 * 16 * 4)) << "the picture itself, and no more";
    }
    EXPECT_EQ(console.text(), "") << "the sprite off the window is never looked up";
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);
}

}  // namespace
}  // namespace nestovo::sdl
