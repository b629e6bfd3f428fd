#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Geometry.h"
#include "platform/scene/Touch.h"
#include "platform/sdl/GamePads.h"
#include "platform/sdl/Renderer.h"

namespace nestovo::sdl {

/// How the game window opens.
struct WindowSettings {
    std::string title = "Nestovo";
    int width = 450;  // points
    int height = 800;
    std::optional<int> x;  // screen position of the frame's outer top-left corner; none: centred
    std::optional<int> y;
    bool fullscreen = false;  // desktop fullscreen
    bool vsync = true;
    /// No size was kept: open at width × height only where that fits the screen, otherwise the
    /// same shape at 90 % of the screen's usable height.
    bool fitToScreen = false;
    /// The window never gets smaller than this (0: no limit); capped at the screen's usable area.
    int minimumWidth = 0;
    int minimumHeight = 0;
};

/// The game's one window: resizable and high-DPI aware (it draws at the drawable size), with
/// an SDL renderer (accelerated when available, software otherwise) and the window commands
/// handled inside: F11 and Alt+Enter toggle desktop fullscreen. Touches (mouse and fingers)
/// come out in drawable pixels; the caller maps them into its scene. Losing focus, being
/// minimised or hidden are reported as one "focus lost"; coming back as "focus gained".
class DesktopWindow {
public:
    /// What the window reports while handling events.
    struct Handlers {
        std::function<void(scene::TouchPhase phase, int touchId, Point pixel)> touch;
        std::function<void()> toggleMute;   // M
        std::function<void()> toggleStats;  // F3
        std::function<void()> togglePause;  // Esc, P
        std::function<void()> focusLost;    // focus lost, minimised or hidden
        std::function<void()> focusGained;  // focus back
        /// Keys of keyboard play, by name: "left", "right", "up", "down" (repeating while
        /// held), "tab", "space", "enter".
        std::function<void(std::string_view name)> playKey;
        /// The game pad that plays (see GamePads).
        GamePads::Handlers pads;
    };

    /// Opens the window (starting SDL video when needed); its renderer finds images by `images`.
    /// A size larger than the usable area of its screen is brought within it. nullptr with
    /// `error` set on failure.
    static std::unique_ptr<DesktopWindow> open(const WindowSettings& settings, ImageLocator images,
                                               std::string* error = nullptr);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Handles every pending event. Returns false once the window has been closed.
    bool processEvents(const Handlers& handlers);
    /// Sleeps until an event arrives or `milliseconds` pass (used while minimised).
    void waitForEvents(int milliseconds);

    /// Minimised or hidden: nothing is shown, so the game should not run.
    bool isMinimised() const;
    bool isFullscreen() const;
    void toggleFullscreen();
    void resize(int width, int height);
    /// The screen position of the window frame's outer top-left corner, in points: where a window
    /// opened at this position (WindowSettings::x, y) puts it again.
    Point position() const;
    /// Moves a window that lies partly off every screen onto the one it overlaps most (wholly,
    /// when it fits; a larger one by its top-left corner, so its title bar is in reach).
    void keepOnScreen();
    /// The display's refresh rate in frames per second (0 when it does not say).
    int refreshRate() const;
    /// Sets the window's icon from a PNG; false (silently) when it cannot be read.
    bool setIcon(const std::string& pngPath);

    /// The size drawn to, in pixels (larger than windowSize() on high-DPI screens).
    Size drawableSize() const;
    /// The size in points, the unit of mouse coordinates.
    Size windowSize() const;
    /// Drawable pixels per window point.
    double pixelScale() const;

    Renderer& renderer() { return *renderer_; }
    /// Shows what was drawn (waits for the display's refresh when vsync is on).
    void present();
    /// Whether the window system has lost what was last presented (the window was uncovered,
    /// resized, shown again) since the last call: a frame that skips an unchanged picture must
    /// draw it again then.
    bool takePictureLost();
    bool hasVsync() const { return vsync_; }
    /// SDL's name of the renderer in use ("opengl", "software", …).
    const std::string& rendererName() const { return rendererName_; }

private:
    struct Native;
    DesktopWindow() = default;
    void handleKey(const void* keyEvent, const Handlers& handlers);

    std::unique_ptr<Native> native_;
    std::unique_ptr<Renderer> renderer_;
    bool vsync_ = false;
    bool pictureLost_ = true;
    std::string rendererName_;
};

}  // namespace nestovo::sdl
