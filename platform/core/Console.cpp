#include "platform/core/Console.h"

#include <algorithm>
#include <cstdio>

namespace nestovo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";     // U+2026

/// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one
/// (stray continuation bytes, overlong forms, surrogates, code points past U+10FFFF, cut ends).
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

/// Whether the character at `at`, a valid sequence of `length` bytes, breaks or steers a line
/// for some reader: C0 controls and DEL, the C1 controls (U+0080 to U+009F, NEL among them) and
/// the line and paragraph separators U+2028 and U+2029.
bool isControl(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (length == 1) return byte(0) < 0x20 || byte(0) == 0x7F;
    if (length == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
    if (length == 3) return byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9);
    return false;
}

/// Appends to `out` the printable form of `text`, stopping before the character that would
/// take `out` past `limit` bytes. Returns whether all of `text` went in.
bool appendPrintable(std::string& out, std::string_view text, std::size_t limit) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = validSequenceLength(text, at);
        const bool keep = length > 0 && !isControl(text, at, length);
        const std::string_view piece = keep ? text.substr(at, length) : kReplacement;
        if (out.size() + piece.size() > limit) return false;
        out.append(piece);
        at += length > 0 ? length : 1;
    }
    return true;
}

/// The printable form of `text` in at most `maxBytes` bytes, the ellipsis included when cut.
std::string bounded(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    if (appendPrintable(out, text, maxBytes)) return out;
    // Cut: make room for the ellipsis by dropping whole characters from the end.
    while (!out.empty() && out.size() + kEllipsis.size() > maxBytes) {
        std::size_t start = out.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(out[start]) & 0xC0) == 0x80) --start;
        out.resize(start);
    }
    out.append(kEllipsis);
    return out;
}

}  // namespace

std::string Console::printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendPrintable(out, text, std::string::npos);
    return out;
}

std::string Console::echo(std::string_view text, std::size_t maxBytes) { return bounded(text, maxBytes); }

void Console::line(std::string_view text) {
    const std::string safe = bounded(text, kMaxLineBytes);
    if (const Sink* sink = Route::current()) {
        (*sink)(safe);
        return;
    }
    std::fwrite(safe.data(), 1, safe.size(), stdout);
    std::fputc('\n', stdout);
    // One line at a time, so a log that is piped or tailed keeps up with play.
    std::fflush(stdout);
}

ConsoleCapture::ConsoleCapture()
    : sink_([this](std::string_view line) {
          text_.append(line);
          text_.push_back('\n');
      }),
      route_(sink_) {}

ConsoleCapture::~ConsoleCapture() = default;

}  // namespace nestovo
