#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Color.h"

namespace nestovo::scene {

/// Reads colour text as the resource files write it: surrounding spaces, '#' and ';' are ignored,
/// then 3 (rgb), 6 (rrggbb) or 8 (rrggbbaa) hexadecimal digits. nullopt for anything else.
std::optional<Color> colorFromText(std::string_view text);

}  // namespace nestovo::scene
