#include "platform/sdl/SdlLibraries.h"

#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/sdl/FontLibrary.h"

namespace nestovo::sdl {
namespace {
bool imageAndFontsReady = false;
// SDL is opened on its first call: a run that never started it has nothing to shut down and
// should not load it to say so.
bool sdlStarted = false;

// The game reads keys and never typed text, so X's input method has nothing to compose; left to
// itself it reads the locale's whole compose table when the video starts, a third of the work
// before the first frame. A compose file the player chose is kept.
void skipTheComposeTable() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}
}  // namespace

bool SdlLibraries::ensure(bool withVideo, std::string* error) {
    const Uint32 wanted = SDL_INIT_EVENTS | (withVideo ? SDL_INIT_VIDEO : 0u);
    if (withVideo) skipTheComposeTable();
    sdlStarted = true;
    if (SDL_WasInit(wanted) != wanted && SDL_InitSubSystem(wanted) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    if (!imageAndFontsReady) {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            if (error) *error = std::string("PNG support: ") + IMG_GetError();
            return false;
        }
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            if (error) *error = std::string("fonts: ") + TTF_GetError();
            return false;
        }
        imageAndFontsReady = true;
    }
    return true;
}

bool SdlLibraries::hasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page is the display
#else
    skipTheComposeTable();
    sdlStarted = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    if (const char* asked = SDL_getenv("SDL_VIDEODRIVER"); asked && *asked) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0;
#endif
}

void SdlLibraries::shutdown() {
    FontLibrary::shared().closeAll();
    if (imageAndFontsReady) {
        TTF_Quit();
        IMG_Quit();
        imageAndFontsReady = false;
    }
    if (sdlStarted) SDL_Quit();
    sdlStarted = false;
}

}  // namespace nestovo::sdl
