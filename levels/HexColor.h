#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Color.h"

namespace nestovo::levels {

/// Reads one unsigned 64-bit hexadecimal number from the start of `text`: skips leading
/// whitespace, accepts an optional "0x"/"0X", reads digits of either case and stops at the first
/// other character. A value too large for 64 bits saturates at UINT64_MAX (the rest of the digits
/// are still consumed). Returns no value when no digit could be read.
std::optional<std::uint64_t> scanHexLongLong(std::string_view text);

/// Turns a hex colour text into a colour: "#b0d6dd", "E7916A", "#abc" (each digit doubled),
/// "80ff0000" (alpha first). Blanks around the text and every '#' and ';' are ignored. A readable
/// number of another length gives opaque black; no readable number gives no colour.
std::optional<Color> colorFromHex(std::string_view text);

/// The shared colours of the day cycle, each made once on first use.
const Color& whiteColor();
const Color& blackColor();
/// Scene tint at dusk ("163748").
const Color& nightSkyColor();
/// First scene tint at dawn ("E7916A").
const Color& sunriseColor();

}  // namespace nestovo::levels
