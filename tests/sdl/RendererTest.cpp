/*
 * Checks label tinting, text reuse and the statistics plate by drawing lists and sampling the
 * pixels they leave. The framings match the 200 x 100 target, so one scene unit is one pixel and
 * the scene's origin falls on pixel (100, 50). Draws share one surface, so a result must be
 * sampled before the next draw covers it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "SdlTestSupport.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Renderer.h"

namespace nestovo::sdl {
namespace {

// Our renderer on SDL's software renderer over a plain surface, read back pixel by pixel.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdlRenderer, nullptr) << SDL_GetError();
        renderer = std::make_unique<Renderer>(sdlRenderer, bundle.images());
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the Renderer was built on sdlRenderer, which
        // in turn draws into the surface.
        renderer.reset();
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
    }
    testing::Rgba at(int x, int y) const {
        // Rows lie pitch bytes apart, which need not equal 4 * width; RGBA32 keeps the bytes in r,
        // g, b, a order whatever the machine's endianness.
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
    static scene::DrawList labelList(Color colour) {
        scene::DrawList list;
        scene::DrawLayer& layer = list.layers.emplace_back();
        layer.framing = scene::Framing::whole({200, 100});
        layer.background = {0, 0, 0, 1};
        scene::DrawCommand& cmd = layer.commands.emplace_back();
        cmd.kind = scene::DrawCommand::Kind::Label;
        cmd.text = "\u2588\u2588\u2588";
        cmd.fontName = "DejaVu Sans";
        cmd.fontSize = 30;
        const Size box = FontLibrary::shared().measure(cmd.text, cmd.fontName, cmd.fontSize);
        // Half the measured box back from the origin centres the label there, so its solid blocks
        // cover the pixel the test samples.
        cmd.x = -box.width / 2;
        cmd.y = -box.height / 2;
        cmd.width = box.width;
        cmd.height = box.height;
        cmd.modulation = colour;
        return list;
    }

    static constexpr int width = 200, height = 100;
    testing::TempBundle bundle;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, LabelColourAndFadeComeFromModulationWithoutRenderingTheTextAgain) {
    const struct {
        Color colour;
        int r, g, b;
    } cases[] = {
        {{1, 1, 1, 1}, 255, 255, 255},
        {{1, 0, 0, 1}, 255, 0, 0},
        {{0, 1, 1, 0.5}, 0, 128, 128},
    };
    for (const auto& c : cases) {
        renderer->draw(labelList(c.colour), {width, height});
        EXPECT_TRUE(testing::near(at(100, 50), c.r, c.g, c.b)) << testing::describe(at(100, 50));
        EXPECT_TRUE(testing::near(at(5, 5), 0, 0, 0));
    }
    // Three draws that differ just in colour leave one text entry, so neither tint nor fade may
    // become part of what identifies a text.
    EXPECT_EQ(renderer->texts().size(), 1u);
    EXPECT_EQ(renderer->lastCommandCount(), 1u);
}

TEST_F(RendererTest, StatsAppearInTheBottomRightCorner) {
    scene::DrawList list;
    list.layers.push_back({scene::Framing::whole({200, 100}), {0, 0, 1, 1}, 1.0, {}});
    renderer->draw(list, {width, height});
    renderer->drawStats({"nodes: 12", "60.0 fps"}, {width, height}, 1.0);
    int light = 0, dimmed = 0;
    for (int y = 50; y < height; ++y)
        for (int x = 100; x < width; ++x) {
            const testing::Rgba p = at(x, y);
            // Bare background (0, 0, 255) counts for neither sum: its red is too low for text and
            // its blue too high for the plate.
            light += p.r > 200 && p.g > 200;
            dimmed += p.r == 0 && p.b > 0 && p.b < 200;
        }
    EXPECT_GT(light, 20) << "white text";
    EXPECT_GT(dimmed, 200) << "dark plate over the blue background";
    EXPECT_TRUE(testing::near(at(5, 5), 0, 0, 255)) << "the top-left is untouched";
}

}  // namespace
}  // namespace nestovo::sdl
