#include <gtest/gtest.h>

#include <functional>

#include "platform/sdl/ShownFrame.h"

namespace nestovo::sdl {
namespace {

scene::DrawList picture() {
    scene::DrawList list;
    scene::DrawLayer& layer = list.layers.emplace_back();
    layer.background = {0.1, 0.2, 0.3, 1};
    scene::DrawCommand& sprite = layer.commands.emplace_back();
    sprite.texture = scene::Texture::named("shown-sprite");
    sprite.width = 40;
    sprite.height = 20;
    scene::DrawCommand& label = layer.commands.emplace_back();
    label.kind = scene::DrawCommand::Kind::Label;
    label.text = "Paused";
    label.fontName = "shown-font";
    label.fontSize = 30;
    return list;
}

// Only a picture equal in everything that reaches the pixels, at the same size, is left undrawn.
TEST(ShownFrame, DrawsAgainOnlyWhatDiffersFromTheScreen) {
    const struct {
        const char* change;
        std::function<void(scene::DrawList&, Size&)> apply;
        bool differs;
    } cases[] = {
        {"nothing", [](scene::DrawList&, Size&) {}, false},
        {"a sprite moved", [](scene::DrawList& l, Size&) { l.layers[0].commands[0].transform.tx = 0.5; }, true},
        {"a fade", [](scene::DrawList& l, Size&) { l.layers[0].opacity = 0.99; }, true},
        {"a label's text", [](scene::DrawList& l, Size&) { l.layers[0].commands[1].text = "Pause"; }, true},
        {"another texture",
         [](scene::DrawList& l, Size&) { l.layers[0].commands[0].texture = scene::Texture::named("other"); }, true},
        {"the overlay",
         [](scene::DrawList& l, Size&) {
             l.overlay = {0, 0, 0, 0.1};
         },
         true},
        {"a card's layer on top", [](scene::DrawList& l, Size&) { l.layers.emplace_back(); }, true},
        {"the window's size", [](scene::DrawList&, Size& s) { s.width += 1; }, true},
    };
    for (const auto& c : cases) {
        ShownFrame shown;
        scene::DrawList first = picture();
        EXPECT_TRUE(shown.differs(first, {450, 800})) << "nothing shown yet";
        shown.shown(first, {450, 800});
        scene::DrawList next = picture();
        Size pixels{450, 800};
        c.apply(next, pixels);
        EXPECT_EQ(shown.differs(next, pixels), c.differs) << c.change;
        shown.forget();
        EXPECT_TRUE(shown.differs(picture(), {450, 800})) << c.change << ", then the screen lost it";
    }
}

}  // namespace
}  // namespace nestovo::sdl
