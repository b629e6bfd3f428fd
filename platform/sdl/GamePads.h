#pragma once

#include <functional>
#include <string_view>

namespace nestovo::sdl {

/// The game pads, through SDL's game-controller layer and its database of pad layouts: the first
/// pad plugged in plays, a pad plugged in later waits until that one goes, and its buttons and
/// axes are reported by SDL's own names ("a", "leftshoulder", "dpup"…, "leftx"…) with the kind
/// of pad ("xbox", "playstation", "nintendo", "other"), for the game to map as it likes.
class GamePads {
public:
    struct Handlers {
        std::function<void(std::string_view kind)> connected;
        std::function<void()> disconnected;
        std::function<void(std::string_view button)> pressed;
        /// -1 … 1 (sticks: y down; triggers 0 … 1).
        std::function<void(std::string_view axis, double value)> moved;
    };

    GamePads() = default;
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    /// Starts SDL's game-controller layer (once SDL's video is up); the pads already plugged in
    /// arrive as plug-in events. False, and no pads, when SDL refuses it.
    bool start();
    /// Takes one SDL event (`event` is an SDL_Event): true when it was a pad's.
    bool handle(const void* event, const Handlers& handlers);
    bool playing() const { return pad_ != nullptr; }

private:
    void openFirst(const Handlers& handlers);

    void* pad_ = nullptr;  // SDL_GameController*
    int instance_ = -1;    // its joystick's instance id
    bool started_ = false;
};

}  // namespace nestovo::sdl
