/*
 * Turns hexadecimal colour text into channels from 0 to 1: it trims and filters the characters
 * first, then lets the digit count choose the layout.
 */
#include "platform/scene/ColorText.h"

#include <string>

namespace nestovo::scene {
namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::optional<Color> colorFromText(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::string digits;
    for (char c : text) {
        // Skipped at any position, so "12#3" reads as "123", while a space between digits gives
        // nullopt.
        if (c == '#' || c == ';') continue;
        if (hexDigit(c) < 0) return std::nullopt;
        digits.push_back(c);
    }
    // Reads digits i and i + 1 unchecked, so it is called only once the size is known.
    auto byteAt = [&](std::size_t i) { return (hexDigit(digits[i]) * 16 + hexDigit(digits[i + 1])) / 255.0; };
    switch (digits.size()) {
        case 3:
            // Times 17 repeats the digit: 8 gives 136, the same as 88.
            return Color{hexDigit(digits[0]) * 17 / 255.0, hexDigit(digits[1]) * 17 / 255.0,
                         hexDigit(digits[2]) * 17 / 255.0, 1.0};
        case 6: return Color{byteAt(0), byteAt(2), byteAt(4), 1.0};
        case 8: return Color{byteAt(0), byteAt(2), byteAt(4), byteAt(6)};
        default: return std::nullopt;
    }
}

}  // namespace nestovo::scene
