#pragma once

namespace nestovo::app {

class Shell;

/// The browser edition's ties between the running shell and its page: documents written are
/// copied to the browser's lasting storage, the pause card has no Quit and, on a touch screen, a
/// pause button, and the page (its tests) can read the game's `state` and find nodes through
/// `Module.nestovoQuery(line)`. Only the browser edition calls these.
void attachToPage(Shell& shell);
void detachFromPage(const Shell& shell);

}  // namespace nestovo::app
