#pragma once

#include <string>

namespace nestovo::sdl {

/// Shows a plain error message in a window of its own and waits until the player closes it.
/// Works before the game's window exists; does nothing when there is no display.
void showErrorMessage(const std::string& title, const std::string& message);

}  // namespace nestovo::sdl
