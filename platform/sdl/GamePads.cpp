#include "platform/sdl/GamePads.h"

#include <SDL.h>

#include <algorithm>

namespace nestovo::sdl {

namespace {

std::string_view kindOf(SDL_GameController* pad) {
    switch (SDL_GameControllerGetType(pad)) {
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE: return "xbox";
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5: return "playstation";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return "nintendo";
        default: return "other";
    }
}

}  // namespace

GamePads::~GamePads() {
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamePads::start() {
    if (started_) return true;
    // The buttons by what is printed on them: a Nintendo pad's A is its right-hand button.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "1");
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return started_;
}

void GamePads::openFirst(const Handlers& handlers) {
    if (pad_) return;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(index);
        if (!pad) continue;
        pad_ = pad;
        instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (handlers.connected) handlers.connected(kindOf(pad));
        return;
    }
}

bool GamePads::handle(const void* given, const Handlers& handlers) {
    const auto& event = *static_cast<const SDL_Event*>(given);
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: openFirst(handlers); return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && event.cdevice.which == instance_) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
                pad_ = nullptr;
                instance_ = -1;
                if (handlers.disconnected) handlers.disconnected();
                openFirst(handlers);  // another pad still plugged in plays on
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.which == instance_ && handlers.pressed)
                if (const char* name = SDL_GameControllerGetStringForButton(
                        static_cast<SDL_GameControllerButton>(event.cbutton.button)))
                    handlers.pressed(name);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.which == instance_ && handlers.moved)
                if (const char* name =
                        SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis)))
                    handlers.moved(name, std::max(-1.0, event.caxis.value / 32767.0));
            return true;
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED: return true;
        default: return false;
    }
}

}  // namespace nestovo::sdl
