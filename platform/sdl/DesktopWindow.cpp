#include "platform/sdl/DesktopWindow.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/TouchInput.h"
#include "platform/sdl/WindowPlacement.h"

namespace nestovo::sdl {
namespace {

// Whether the machine has a graphics device at all. Without one the "accelerated" renderer is
// OpenGL on a software rasteriser: it costs most of a second to start and draws no faster than
// SDL's own software renderer.
bool hasGraphicsDevice() {
#ifdef __EMSCRIPTEN__
    return true;  // the page has checked for WebGL before the game starts
#endif
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error);
}

std::vector<ScreenRect> usableScreens() {
    std::vector<ScreenRect> screens;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayUsableBounds(i, &bounds) == 0) screens.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return screens;
}

// The usable area of the screen a window at (x, y) opens on: the first screen when it is not placed.
ScreenRect screenFor(const std::vector<ScreenRect>& screens, const WindowSettings& settings) {
    if (screens.empty()) return {};
    if (settings.x && settings.y) {
        const ScreenRect at{*settings.x, *settings.y, std::max(1, settings.width), std::max(1, settings.height)};
        const ScreenRect placed = placeOnScreen(at, screens);
        for (const ScreenRect& screen : screens)
            if (placed.x >= screen.x && placed.y >= screen.y && placed.x < screen.x + screen.width &&
                placed.y < screen.y + screen.height)
                return screen;
    }
    return screens.front();
}

FrameBorders bordersOf(SDL_Window* window) {
    FrameBorders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
    return b;
}

}  // namespace

struct DesktopWindow::Native {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    TouchInput touches{[this](scene::TouchPhase phase, int id, Point pixel) {
        if (currentHandlers && currentHandlers->touch) currentHandlers->touch(phase, id, pixel);
    }};
    const Handlers* currentHandlers = nullptr;
    GamePads pads;
    bool played = false;  // the player has touched, clicked or pressed a key (the page only)

    ~Native() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowSettings& settings, ImageLocator images,
                                                   std::string* error) {
    if (!SdlLibraries::ensure(true, error)) return nullptr;
    // Smooth scaling of the art; the missing-image checker asks for nearest itself.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Mouse and fingers are kept apart: a finger is not also a mouse, the mouse is not a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    std::unique_ptr<DesktopWindow> made(new DesktopWindow());
    made->native_ = std::make_unique<Native>();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::vector<ScreenRect> screens = usableScreens();
    const ScreenRect screen = screenFor(screens, settings);
    ScreenRect frame{0, 0, std::max(1, settings.width), std::max(1, settings.height)};
    if (settings.fitToScreen) frame = defaultWindowSize(frame.width, frame.height, screen);
#ifndef __EMSCRIPTEN__  // the page sizes the canvas
    // A size kept from a larger screen, or asked for on the command line, would otherwise make a
    // window, and a picture to draw each frame, far past what can be seen.
    if (screen.width > 0 && screen.height > 0) {
        frame.width = std::min(frame.width, screen.width);
        frame.height = std::min(frame.height, screen.height);
    }
#endif
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (settings.x && settings.y) {
        // A kept position from a screen that is gone, or a window that now reaches past the edge,
        // is moved onto a screen rather than opened out of reach.
        const ScreenRect placed = placeOnScreen({*settings.x, *settings.y, frame.width, frame.height}, screens);
        x = placed.x;
        y = placed.y;
    }
    made->native_->window = SDL_CreateWindow(settings.title.c_str(), x, y, frame.width, frame.height, flags);
    if (!made->native_->window) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (settings.minimumWidth > 0 && settings.minimumHeight > 0) {
        // Asked in drawable pixels (what text is measured in); a high-DPI window has more of them
        // than points. Never more than the window a fresh launch opens at, which fits the screen.
        int w = 0, h = 0, pixelsW = 0;
        SDL_GetWindowSize(made->native_->window, &w, &h);
        SDL_GL_GetDrawableSize(made->native_->window, &pixelsW, nullptr);
        const double scale = w > 0 && pixelsW > w ? static_cast<double>(pixelsW) / w : 1.0;
        const ScreenRect least = defaultWindowSize(static_cast<int>(std::ceil(settings.minimumWidth / scale)),
                                                   static_cast<int>(std::ceil(settings.minimumHeight / scale)), screen);
        SDL_SetWindowMinimumSize(made->native_->window, least.width, least.height);
    }
    if (!settings.fullscreen) made->keepOnScreen();
    // Pads are a way to play, not a need: without SDL's game-controller layer the keys still are.
    made->native_->pads.start();
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = asked ? SDL_strcasecmp(asked, "software") == 0 : !hasGraphicsDevice();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 vsync = settings.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
    SDL_Renderer* renderer =
        software ? nullptr : SDL_CreateRenderer(made->native_->window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer) {
        // Drawing in software: hand SDL's pixels straight to the window system rather than
        // through a GL texture, whose context costs more to make than the whole rest of start-up.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(made->native_->window, -1, SDL_RENDERER_SOFTWARE | vsync);
    }
    if (!renderer) renderer = SDL_CreateRenderer(made->native_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    made->native_->renderer = renderer;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        made->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        made->rendererName_ = info.name ? info.name : "";
    }
#ifdef __EMSCRIPTEN__
    made->vsync_ = true;  // the browser runs each frame at the display's pace
#endif
    made->renderer_ = std::make_unique<Renderer>(renderer, std::move(images));
    return made;
}

DesktopWindow::~DesktopWindow() {
    renderer_.reset();  // its textures belong to the SDL renderer, which goes next
    native_.reset();
}

bool DesktopWindow::processEvents(const Handlers& handlers) {
    native_->currentHandlers = &handlers;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
#ifdef __EMSCRIPTEN__
        if (event.type == SDL_FINGERDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_KEYDOWN)
            native_->played = true;
#endif
        if (native_->touches.handle(event, windowSize(), drawableSize())) continue;
        if (native_->pads.handle(&event, handlers.pads)) continue;
        switch (event.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID != SDL_GetWindowID(native_->window)) break;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: pictureLost_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: native_->touches.cancelAll();
#ifdef __EMSCRIPTEN__
                        // A page is not a window: its focus comes and goes with every tap on the
                        // browser's own bar, so only a hidden page (another tab, the phone's
                        // home screen) pauses. The browser has stopped its frames meanwhile; the
                        // player comes back to the pause card. Before the player's first touch,
                        // click or key there is nothing to pause: a new page flickers hidden
                        // while the browser lays it out.
                        if (event.window.event != SDL_WINDOWEVENT_HIDDEN || !native_->played) break;
#endif
                        if (handlers.focusLost) handlers.focusLost();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (handlers.focusGained) handlers.focusGained();
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN: handleKey(&event.key, handlers); break;
            default: break;
        }
    }
    native_->currentHandlers = nullptr;
    return open;
}

void DesktopWindow::handleKey(const void* keyEvent, const Handlers& handlers) {
    const auto& key = *static_cast<const SDL_KeyboardEvent*>(keyEvent);
    const SDL_Keycode code = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (handlers.playKey && !alt) {
        // Arrows repeat while held, so the tower keeps turning; the others act once a press.
        const char* name = nullptr;
        switch (code) {
            case SDLK_LEFT: name = "left"; break;
            case SDLK_RIGHT: name = "right"; break;
            case SDLK_UP: name = "up"; break;
            case SDLK_DOWN: name = "down"; break;
            case SDLK_TAB: name = key.repeat ? nullptr : "tab"; break;
            case SDLK_SPACE: name = key.repeat ? nullptr : "space"; break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: name = key.repeat ? nullptr : "enter"; break;
            default: break;
        }
        if (name) {
            handlers.playKey(name);
            return;
        }
    }
    if (key.repeat) return;
    if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
        toggleFullscreen();
    } else if (code == SDLK_m && !alt) {
        if (handlers.toggleMute) handlers.toggleMute();
    } else if ((code == SDLK_ESCAPE || code == SDLK_p) && !alt) {
        if (handlers.togglePause) handlers.togglePause();
    } else if (code == SDLK_F3) {
        if (handlers.toggleStats) handlers.toggleStats();
    }
}

void DesktopWindow::waitForEvents(int milliseconds) {
#ifdef __EMSCRIPTEN__
    (void)milliseconds;  // a page must never block: the browser stops its frames while hidden anyway
#else
    SDL_WaitEventTimeout(nullptr, milliseconds);
#endif
}

bool DesktopWindow::isMinimised() const {
    return (SDL_GetWindowFlags(native_->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

#ifdef __EMSCRIPTEN__
// A page goes fullscreen only from inside the handler of the player's own event. The game sees
// the tap a frame later, where SDL could only put the request off to the next event (a second
// tap): the page itself makes the request in the tap's handler (web/loader.js), and the game
// leaves it at that. The page's fullscreen is read from the page.
bool DesktopWindow::isFullscreen() const {
    return EM_ASM_INT({ return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0; }) != 0;
}

void DesktopWindow::toggleFullscreen() {
    const bool pageDidIt = EM_ASM_INT({
                               var at = Module.nestovoFullscreenAt;
                               return at && performance.now() - at < 1000 ? 1 : 0;
                           }) != 0;
    if (!pageDidIt) SDL_SetWindowFullscreen(native_->window, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
#else
bool DesktopWindow::isFullscreen() const { return (SDL_GetWindowFlags(native_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

void DesktopWindow::toggleFullscreen() {
    SDL_SetWindowFullscreen(native_->window, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
#endif

void DesktopWindow::resize(int width, int height) { SDL_SetWindowSize(native_->window, width, height); }

Point DesktopWindow::position() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(native_->window, &x, &y);
    SDL_GetWindowSize(native_->window, &w, &h);
    const ScreenRect outer = outerFrame(x, y, w, h, bordersOf(native_->window));
    return {static_cast<double>(outer.x), static_cast<double>(outer.y)};
}

void DesktopWindow::keepOnScreen() {
    if (isFullscreen()) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(native_->window, &x, &y);
    SDL_GetWindowSize(native_->window, &w, &h);
    const FrameBorders borders = bordersOf(native_->window);
    const ScreenRect outer = outerFrame(x, y, w, h, borders);
    const ScreenRect placed = placeOnScreen(outer, usableScreens());
    if (placed.x == outer.x && placed.y == outer.y) return;
    // Moved, never resized: a window larger than the screen goes to its top-left corner, title
    // bar in reach. SDL places by the inside's corner once the window is up.
    SDL_SetWindowPosition(native_->window, placed.x + borders.left, placed.y + borders.top);
}

int DesktopWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(native_->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool DesktopWindow::setIcon(const std::string& pngPath) {
    std::string problem;
    SDL_Surface* icon = loadPngFile(pngPath, problem);
    if (!icon) return false;
    SDL_SetWindowIcon(native_->window, icon);
    SDL_FreeSurface(icon);
    return true;
}

Size DesktopWindow::drawableSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(native_->renderer, &w, &h) != 0) SDL_GetWindowSize(native_->window, &w, &h);
    return {static_cast<double>(w), static_cast<double>(h)};
}

Size DesktopWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(native_->window, &w, &h);
    return {static_cast<double>(w), static_cast<double>(h)};
}

double DesktopWindow::pixelScale() const {
    const Size points = windowSize();
    return points.width > 0 ? drawableSize().width / points.width : 1.0;
}

void DesktopWindow::present() { SDL_RenderPresent(native_->renderer); }

bool DesktopWindow::takePictureLost() {
    const bool lost = pictureLost_;
    pictureLost_ = false;
    return lost;
}

}  // namespace nestovo::sdl
