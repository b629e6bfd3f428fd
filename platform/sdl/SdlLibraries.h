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
    /// Closes fonts and shuts the libraries down (at program exit, after every renderer is gone).
    static void shutdown();
};

}  // namespace nestovo::sdl
