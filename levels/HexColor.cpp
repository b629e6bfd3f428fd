#include "levels/HexColor.h"

#include <cstdint>
#include <limits>
#include <string>

namespace nestovo::levels {

namespace {

// Decodes the code point starting at `i` (advancing `i`); a malformed byte counts as one
// character of its own, so counting never stops on bad text.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += length;
    return code;
}

// The whitespace-and-newline set of the text tools: ASCII blanks and line breaks, NEL, and the
// Unicode space and line/paragraph separators.
bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Byte offset of the first character that is not whitespace, from `from` on.
std::size_t skipWhitespace(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size()) {
        std::size_t next = i;
        if (!isWhitespaceOrNewline(nextCodePoint(text, next))) break;
        i = next;
    }
    return i;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = skipWhitespace(text, 0);
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        if (!isWhitespaceOrNewline(c)) end = i;
    }
    return text.substr(begin, end - begin);
}

// Text length as the platform's strings count it: UTF-16 code units.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) units += nextCodePoint(text, i) > 0xFFFF ? 2 : 1;
    return units;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::uint64_t> scanHexLongLong(std::string_view text) {
    std::size_t i = skipWhitespace(text, 0);
    // "0x" counts as a prefix only when a digit follows; otherwise the "0" alone is the number.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigitValue(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool readDigit = false;
    bool saturated = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0) break;
        readDigit = true;
        if (saturated) continue;
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
            value = std::numeric_limits<std::uint64_t>::max();
            saturated = true;
            continue;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    if (!readDigit) return std::nullopt;
    return value;
}

std::optional<Color> colorFromHex(std::string_view text) {
    std::string cleaned;
    for (char c : trimmed(text))
        if (c != '#' && c != ';') cleaned.push_back(c);

    const auto number = scanHexLongLong(cleaned);
    if (!number) return std::nullopt;
    const std::uint64_t v = *number;

    std::uint64_t red = 0, green = 0, blue = 0, alpha = 255;
    switch (utf16Length(cleaned)) {
        case 8:  // AARRGGBB
            alpha = v >> 24;
            red = (v >> 16) & 0xFF;
            green = (v >> 8) & 0xFF;
            blue = v & 0xFF;
            break;
        case 6:  // RRGGBB
            red = v >> 16;
            green = (v >> 8) & 0xFF;
            blue = v & 0xFF;
            break;
        case 3:  // RGB, each digit doubled
            red = (v >> 8) * 17;
            green = ((v >> 4) & 0xF) * 17;
            blue = (v & 0xF) * 17;
            break;
        default:  // a number of another length: opaque black
            break;
    }
    // The digits read are at most the n characters counted, so every component stays in 0 … 255.
    return Color{static_cast<double>(red) / 255.0, static_cast<double>(green) / 255.0,
                 static_cast<double>(blue) / 255.0, static_cast<double>(alpha) / 255.0};
}

const Color& whiteColor() {
    static const Color color = Color::white();
    return color;
}

const Color& blackColor() {
    static const Color color = Color::black();
    return color;
}

const Color& nightSkyColor() {
    static const Color color = *colorFromHex("163748");
    return color;
}

const Color& sunriseColor() {
    static const Color color = *colorFromHex("E7916A");
    return color;
}

}  // namespace nestovo::levels
