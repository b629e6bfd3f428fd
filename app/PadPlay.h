#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nestovo::app {

/// What a game pad does, by the names SDL gives its buttons and axes, so that a real pad and the
/// headless `pad` command take the same way into the game (Shell::padButton, Shell::padAxis):
/// the d-pad and the left stick are the arrow keys, the shoulder buttons choose the egg or decoy
/// in the air (on a card, the button), A is Enter, B backs out, Start pauses.
namespace pad {

enum class Button { A, B, X, Y, Start, Back, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
enum class Axis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
/// How the pad's buttons are marked: the help names them as they are printed on it.
enum class Kind { Xbox, PlayStation, Nintendo, Other };

/// "a", "b", "x", "y", "start", "back", "leftshoulder", "rightshoulder", "dpup", "dpdown",
/// "dpleft", "dpright"; nothing for another name.
std::optional<Button> buttonNamed(std::string_view name);
/// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"; nothing for another name.
std::optional<Axis> axisNamed(std::string_view name);
/// "xbox", "playstation", "nintendo", "other"; nothing for another name.
std::optional<Kind> kindNamed(std::string_view name);
std::string_view nameOf(Kind kind);

/// A stick held this far from its centre (of 1) counts as pushed; back inside half of it, as let go.
inline constexpr double kPushed = 0.5;
inline constexpr double kReleased = 0.25;
/// A stick held pushed steps again this often, as a held arrow key repeats.
inline constexpr double kRepeatSeconds = 0.2;

/// One stick's direction from its two axes: -1, 0 or 1 on each, with some hold-back so that a
/// stick resting near the edge of the dead zone does not flicker.
struct Stick {
    double x = 0.0, y = 0.0;
    int dx = 0, dy = 0;
    double held = 0.0;  // seconds pushed since its last step

    /// Takes a new axis value; true when the stick has just been pushed along an axis it was not.
    bool take(Axis axis, double value);
};

/// The words of the pause card's pad help for `kind` (English; looked up in the player's
/// language by the card): the shoulder buttons, the A, B and Start buttons as printed.
struct Glyphs {
    const char* shoulders;
    const char* confirm;
    const char* back;
    const char* start;
};
Glyphs glyphsOf(Kind kind);

}  // namespace pad
}  // namespace nestovo::app
