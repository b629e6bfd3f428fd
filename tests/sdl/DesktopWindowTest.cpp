/*
 * Opens real SDL windows, pushes made-up events into SDL's queue and checks what processEvents()
 * makes of them. Mouse events come out through the touch handler as window pixels, which the first
 * test passes to a scene::View to turn into scene points. Keys call the mute and stats handlers or
 * switch fullscreen, and a quit event makes processEvents() return false. Since the queue also
 * holds events from opening the window, those are drained before a test pushes its own. The last
 * test checks the size a window gets when more is asked than the screen offers.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "SdlTestSupport.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/View.h"
#include "platform/sdl/DesktopWindow.h"

namespace nestovo::sdl {
namespace {

// A scene that keeps every touch it is handed.
class RecordingScene : public scene::Scene {
public:
    using Scene::Scene;
    struct Seen {
        scene::TouchPhase phase;
        Point location;
    };
    std::vector<Seen> seen;
    void touchesBegan(const std::vector<scene::Touch>& t) override { record(scene::TouchPhase::Began, t); }
    void touchesMoved(const std::vector<scene::Touch>& t) override { record(scene::TouchPhase::Moved, t); }
    void touchesEnded(const std::vector<scene::Touch>& t) override { record(scene::TouchPhase::Ended, t); }
    void touchesCancelled(const std::vector<scene::Touch>& t) override { record(scene::TouchPhase::Cancelled, t); }

private:
    // Adds one entry per touch, not per call, so the size of `seen` also shows whether a touch was
    // delivered twice.
    void record(scene::TouchPhase phase, const std::vector<scene::Touch>& touches) {
        for (const auto& t : touches) seen.push_back({phase, t.location});
    }
};

// Only queues the event; nothing reaches a handler until processEvents() runs. A failed ASSERT
// here leaves this helper alone, and the calling test goes on.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled in.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // The button mask marks the motion as a drag with the left button held.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The scene size is in scene units. The click is in window pixels, counted from the top-left
// corner.
struct WindowCase {
    int width, height;
    Size scene;
    int clickX, clickY;
};

// Phone scene in a portrait, a landscape and a square window; the pad's square scene in a portrait one.
// Each fits the test's screen (1024 x 768), so the window opens at the size asked.
const WindowCase windowCases[] = {
    {450, 760, {750, 1334}, 225, 400}, {450, 760, {750, 1334}, 10, 750},   {800, 450, {750, 1334}, 700, 30},
    {600, 600, {750, 1334}, 599, 0},   {450, 760, {1539, 1539}, 100, 100},
};

// Where a click at window pixel (x, y) must land: the centre of that pixel, aspect-filled.
Point expectedScenePoint(const WindowCase& c) {
    // Filling takes the larger ratio, so the scene covers the window and overflows on the other
    // axis. For 450 x 760 and a 750 x 1334 scene the ratios are 0.6 and about 0.57, so the scale
    // is 0.6. The click at (225, 400) gives x = 0.5 / 0.6 = 0.83 and y = (380 - 400.5) / 0.6 =
    // -34.17: the scene's origin is the window's centre and y points up.
    const double scale = std::max(c.width / c.scene.width, c.height / c.scene.height);
    return {(c.clickX + 0.5 - c.width / 2.0) / scale, (c.height / 2.0 - (c.clickY + 0.5)) / scale};
}

TEST(DesktopWindow, ShowsTheSceneAndMapsAClickToTheScenePointUnderIt) {
    testing::TempBundle bundle;
    for (const WindowCase& c : windowCases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " click " << c.clickX << "," << c.clickY);
        std::string error;
        WindowSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        // Without vsync, present() need not wait for the display's refresh.
        settings.vsync = false;
        auto window = DesktopWindow::open(settings, bundle.images(), &error);
        ASSERT_NE(window, nullptr) << error;
        // The drawable must match the window pixel for pixel, because expectedScenePoint() uses
        // the window's size for both the click and the scale.
        ASSERT_EQ(window->drawableSize(), (Size{static_cast<double>(c.width), static_cast<double>(c.height)}));

        scene::View view;
        auto recording = std::make_shared<RecordingScene>(c.scene);
        recording->setBackgroundColor({0, 0, 1, 1});
        auto marker = scene::SpriteNode::make({}, {100, 100});
        marker->setColor({1, 0, 0, 1});
        recording->addChild(marker);
        view.presentScene(recording);
        // The view has to know the viewport before a click arrives, since sceneFromViewport()
        // converts pixels for the handler below.
        view.setViewportSize(window->drawableSize());

        DesktopWindow::Handlers handlers;
        handlers.touch = [&](scene::TouchPhase phase, int id, Point pixel) {
            // The mouse is reported as a single touch with id 0.
            EXPECT_EQ(id, 0);
            view.dispatchTouch(phase, id, view.sceneFromViewport(pixel));
        };
        window->processEvents(handlers);  // the window's own start-up events
        recording->seen.clear();

        // Both events wait in the queue and one processEvents() call delivers them in order, hence
        // exactly two entries: Began, then Ended.
        pushMouse(SDL_MOUSEBUTTONDOWN, c.clickX, c.clickY);
        pushMouse(SDL_MOUSEBUTTONUP, c.clickX, c.clickY);
        EXPECT_TRUE(window->processEvents(handlers));
        ASSERT_EQ(recording->seen.size(), 2u);
        const Point expected = expectedScenePoint(c);
        EXPECT_EQ(recording->seen[0].phase, scene::TouchPhase::Began);
        EXPECT_EQ(recording->seen[1].phase, scene::TouchPhase::Ended);
        for (const auto& seen : recording->seen) {
            EXPECT_NEAR(seen.location.x, expected.x, 1e-6);
            EXPECT_NEAR(seen.location.y, expected.y, 1e-6);
        }

        // The scene is on screen: red marker in the middle, blue background at the corner.
        window->renderer().draw(view.buildDrawList(), window->drawableSize());
        // Room for two RGBA pixels: bytes 0 to 3 take the centre and bytes 4 to 7 the corner.
        Uint8 pixels[4 * 2] = {};
        // The marker is 100 scene units wide around the origin. At the scales of these cases it
        // covers about 49 to 107 window pixels, so the centre pixel falls well inside it and the
        // corner pixel well outside.
        const SDL_Rect centre{c.width / 2, c.height / 2, 1, 1};
        const SDL_Rect corner{1, 1, 1, 1};
        SDL_Renderer* r = window->renderer().sdlRenderer();
        // Pixels are read before present(), because SDL does not keep the back buffer's contents
        // defined afterwards.
        ASSERT_EQ(SDL_RenderReadPixels(r, &centre, SDL_PIXELFORMAT_RGBA32, pixels, 4), 0) << SDL_GetError();
        ASSERT_EQ(SDL_RenderReadPixels(r, &corner, SDL_PIXELFORMAT_RGBA32, pixels + 4, 4), 0) << SDL_GetError();
        EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2]}), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ((std::vector<int>{pixels[4], pixels[5], pixels[6]}), (std::vector<int>{0, 0, 255}));
        window->present();
    }
}

TEST(DesktopWindow, DragMovesAndFocusLossCancels) {
    testing::TempBundle bundle;
    WindowSettings settings;
    settings.vsync = false;
    auto window = DesktopWindow::open(settings, bundle.images());
    ASSERT_NE(window, nullptr);
    std::vector<scene::TouchPhase> phases;
    DesktopWindow::Handlers handlers;
    handlers.touch = [&](scene::TouchPhase phase, int, Point) { phases.push_back(phase); };
    window->processEvents(handlers);
    phases.clear();

    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    pushMouse(SDL_MOUSEMOTION, 120, 100);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // A window event names its window by id. The id is found through the renderer, so the event is
    // addressed to the window under test.
    focus.window.windowID = SDL_GetWindowID(SDL_RenderGetWindow(window->renderer().sdlRenderer()));
    SDL_PushEvent(&focus);
    // The release comes after the touch was cancelled, so it must not produce an Ended as well;
    // the expected list stops at Cancelled.
    pushMouse(SDL_MOUSEBUTTONUP, 120, 100);
    window->processEvents(handlers);
    EXPECT_EQ(phases, (std::vector<scene::TouchPhase>{scene::TouchPhase::Began, scene::TouchPhase::Moved,
                                                      scene::TouchPhase::Cancelled}));
}

TEST(DesktopWindow, KeysToggleFullscreenMuteAndStatsAndCloseQuits) {
    testing::TempBundle bundle;
    WindowSettings settings;
    settings.vsync = false;
    auto window = DesktopWindow::open(settings, bundle.images());
    ASSERT_NE(window, nullptr);
    int mutes = 0, stats = 0;
    DesktopWindow::Handlers handlers;
    handlers.toggleMute = [&] { ++mutes; };
    handlers.toggleStats = [&] { ++stats; };
    window->processEvents(handlers);

    auto key = [](SDL_Keycode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    // Fullscreen is compared with the state found here, not with a fixed value. F11 must flip it,
    // Alt+Enter must flip it back, and Enter alone must leave it there.
    const bool before = window->isFullscreen();
    key(SDLK_F11);
    EXPECT_TRUE(window->processEvents(handlers));
    EXPECT_NE(window->isFullscreen(), before);
    key(SDLK_RETURN, KMOD_LALT);
    window->processEvents(handlers);
    EXPECT_EQ(window->isFullscreen(), before);
    key(SDLK_RETURN);  // Enter alone does nothing
    window->processEvents(handlers);
    EXPECT_EQ(window->isFullscreen(), before);

    key(SDLK_m);
    key(SDLK_F3);
    key(SDLK_m);
    window->processEvents(handlers);
    // Two presses of M and one of F3 were queued together, so each press has to be counted on its
    // own.
    EXPECT_EQ(mutes, 2);
    EXPECT_EQ(stats, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->processEvents(handlers));
}

// A size kept from a larger screen (or asked for) opened a window, and a picture drawn each frame,
// as large as asked: 16384 x 16384 took 1.94 GB. It opens at most as large as the screen's usable
// area; what fits is kept as it is.
TEST(DesktopWindow, ASizeLargerThanTheScreenIsBroughtWithinIt) {
    testing::TempBundle bundle;
    // SDL must be running before it can be asked about a display, and no window has been opened
    // yet to start it.
    ASSERT_TRUE(SdlLibraries::ensure(true));
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    ASSERT_GT(usable.w, 64);
    ASSERT_GT(usable.h, 64);
    // Width and height are limited separately. On a usable area of 1024 x 768, asking for 3072 x
    // 1536 gives 1024 x 768, while 1025 x 300 gives 1024 x 300 with its height untouched. The last
    // two cases, exactly the full area and one pixel narrower, must come back unchanged.
    const struct {
        int width, height;
        bool placed;  // at the screen's top-left corner, else centred
        int expectedWidth, expectedHeight;
    } cases[] = {
        {usable.w * 3, usable.h * 2, false, usable.w, usable.h},
        {usable.w + 1, 300, false, usable.w, 300},
        {300, usable.h * 4, true, 300, usable.h},
        {usable.w, usable.h, true, usable.w, usable.h},
        {usable.w - 1, 200, false, usable.w - 1, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << (c.placed ? " placed" : " centred"));
        WindowSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        // The comma joins both assignments into one statement, so the `if` governs x and y
        // together.
        if (c.placed) settings.x = usable.x, settings.y = usable.y;
        settings.vsync = false;
        std::string error;
        auto window = DesktopWindow::open(settings, bundle.images(), &error);
        ASSERT_NE(window, nullptr) << error;
        EXPECT_EQ(window->windowSize(),
                  (Size{static_cast<double>(c.expectedWidth), static_cast<double>(c.expectedHeight)}));
    }
}

}  // namespace
}  // namespace nestovo::sdl
