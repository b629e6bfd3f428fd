#pragma once

#include <functional>

namespace nestovo::app {

class Shell;

/// The browser edition's ties between the running shell and its page: each document written is
/// copied on its own to the browser's lasting storage, the pause card has no Quit, no Fullscreen
/// where the browser has none and, on a touch screen, a pause button, finger-sized corner controls
/// clear of the safe-area insets and (touch only) touch help; the page (its tests) can read the
/// game's `state` and find nodes and their boxes through `Module.nestovoQuery(line)` (with the
/// shared board's standing in `state` when one is chosen). Only the browser edition calls these.
void attachToPage(Shell& shell);
void detachFromPage(const Shell& shell);
/// Runs `action` whenever the page is hidden (another tab, the home screen, a reload, a close).
void setPageHiddenAction(std::function<void()> action);

}  // namespace nestovo::app
