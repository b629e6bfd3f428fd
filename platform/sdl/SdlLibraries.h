#pragma once

#include <string>

namespace nestovo::sdl {

/// SDL and its image and font libraries for the life of the process. `ensure` is cheap after
/// the first call; video is started only when asked for (snapshots need none).
class SdlLibraries {
public:
    /// Starts SDL (events; video too when `withVideo`), SDL_image (PNG) and SDL_ttf. Returns false
    /// with `error` set when something could not start.
    static bool ensure(bool withVideo, std::string* error = nullptr);
    /// Starts SDL video and tells whether it found a display to show a window on. SDL would
    /// otherwise fall back to drawing off screen, a window nobody sees. A driver named in
    /// SDL_VIDEODRIVER is taken as asked for, whatever it is.
    static bool hasDisplay();
    /// Closes fonts and shuts the libraries down (at program exit, after every renderer is gone).
    static void shutdown();
};

}  // namespace nestovo::sdl
