#include "platform/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/sdl/FontLibrary.h"

namespace nestovo::sdl {
namespace {
bool imageAndFontsReady = false;
}

bool SdlLibraries::ensure(bool withVideo, std::string* error) {
    const Uint32 wanted = SDL_INIT_EVENTS | (withVideo ? SDL_INIT_VIDEO : 0u);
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

void SdlLibraries::shutdown() {
    FontLibrary::shared().closeAll();
    if (imageAndFontsReady) {
        TTF_Quit();
        IMG_Quit();
        imageAndFontsReady = false;
    }
    SDL_Quit();
}

}  // namespace nestovo::sdl
