#pragma once

#include <functional>

namespace nestovo::app {

class Shell;

/// The browser edition's ties between the running shell and its page: documents written are
/// copied to the browser's lasting storage, the pause card has no Quit and, on a touch screen, a
/// pause button, and the page (its tests) can read the game's `state` and find nodes through
/// `Module.nestovoQuery(line)` (with the shared board's standing in `state` when one is chosen). Only the browser
/// edition calls these.
void attachToPage(Shell& shell);
void detachFromPage(const Shell& shell);
/// Runs `action` whenever the page is hidden (another tab, the home screen, a reload, a close).
void setPageHiddenAction(std::function<void()> action);

}  // namespace nestovo::app
