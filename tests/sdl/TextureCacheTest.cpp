#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "platform/core/Console.h"
#include "platform/sdl/TextureCache.h"
#include "SdlTestSupport.h"

namespace nestovo::sdl {
namespace {

// Overrides can be any size: five 64 x 64 images (16 KB each) against a budget of three.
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
    const std::vector<std::vector<const char*>> frames = {{"budget-a"}, {"budget-b"}, {"budget-c"}, {"budget-a"},
                                                          {"budget-d"}, {"budget-e"}};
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

}  // namespace
}  // namespace nestovo::sdl
