#include "platform/sdl/MessageBox.h"

#include <SDL.h>

namespace nestovo::sdl {

void showErrorMessage(const std::string& title, const std::string& message) {
    // SDL needs no initialisation for this; without a display it fails at once, and the caller
    // has written the message to the console already.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace nestovo::sdl
