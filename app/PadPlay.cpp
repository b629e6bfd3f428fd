#include "app/PadPlay.h"

#include <cmath>
#include <utility>

namespace nestovo::app::pad {

namespace {

template <typename Value, std::size_t N>
std::optional<Value> lookUp(const std::pair<std::string_view, Value> (&names)[N], std::string_view name) {
    for (const auto& [known, value] : names)
        if (name == known) return value;
    return std::nullopt;
}

constexpr std::pair<std::string_view, Button> kButtons[] = {
    {"a", Button::A},
    {"b", Button::B},
    {"x", Button::X},
    {"y", Button::Y},
    {"start", Button::Start},
    {"back", Button::Back},
    {"leftshoulder", Button::LeftShoulder},
    {"rightshoulder", Button::RightShoulder},
    {"dpup", Button::DpadUp},
    {"dpdown", Button::DpadDown},
    {"dpleft", Button::DpadLeft},
    {"dpright", Button::DpadRight},
};
constexpr std::pair<std::string_view, Axis> kAxes[] = {
    {"leftx", Axis::LeftX},
    {"lefty", Axis::LeftY},
    {"rightx", Axis::RightX},
    {"righty", Axis::RightY},
    {"lefttrigger", Axis::TriggerLeft},
    {"righttrigger", Axis::TriggerRight},
};
constexpr std::pair<std::string_view, Kind> kKinds[] = {
    {"xbox", Kind::Xbox}, {"playstation", Kind::PlayStation}, {"nintendo", Kind::Nintendo}, {"other", Kind::Other}};

// A direction from one axis, held until the stick comes well back.
int direction(int was, double value) {
    if (value >= kPushed) return 1;
    if (value <= -kPushed) return -1;
    return std::abs(value) <= kReleased ? 0 : was;
}

}  // namespace

std::optional<Button> buttonNamed(std::string_view name) { return lookUp(kButtons, name); }
std::optional<Axis> axisNamed(std::string_view name) { return lookUp(kAxes, name); }
std::optional<Kind> kindNamed(std::string_view name) { return lookUp(kKinds, name); }

std::string_view nameOf(Kind kind) {
    for (const auto& [name, known] : kKinds)
        if (known == kind) return name;
    return "other";
}

bool Stick::take(Axis axis, double value) {
    if (!std::isfinite(value)) value = 0.0;
    const int wasX = dx, wasY = dy;
    if (axis == Axis::LeftX) {
        x = value;
        dx = direction(dx, value);
    } else if (axis == Axis::LeftY) {
        y = value;
        dy = direction(dy, value);
    } else {
        return false;
    }
    // Pushed anew on an axis; letting one axis go while the other is held is no new push.
    const bool pushed = (dx != 0 && dx != wasX) || (dy != 0 && dy != wasY);
    if (pushed || (dx == 0 && dy == 0)) held = 0.0;
    return pushed;
}

Glyphs glyphsOf(Kind kind) {
    switch (kind) {
        case Kind::Xbox: return {"LB or RB", "A", "B", "Menu"};
        case Kind::PlayStation: return {"L1 or R1", "\u2715", "\u25cb", "Options"};
        // Nintendo's A is the right-hand button, where the others have B: SDL names it by its label.
        case Kind::Nintendo: return {"L or R", "A", "B", "+"};
        case Kind::Other: break;
    }
    return {"Shoulder buttons", "Lower button", "Right button", "Start"};
}

}  // namespace nestovo::app::pad
