#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/ThreadRoute.h"

namespace nestovo {

/// The game's diagnostic lines. A line goes to the sink of the program running its code on this
/// thread (a `Route` the program holds while it runs, see app::Shell), or to a test's capture;
/// with neither, to standard output. Two programs in one process thus keep their lines apart.
///
/// Standard output is also the automation pipe, read by programs that decode it as UTF-8 text,
/// one line at a time. Some lines echo outside text (a name from the save file, a parse error
/// quoting it), so every line is made safe on its way out: valid UTF-8, no control characters,
/// and at most kMaxLineBytes long. "Control" takes in every character some reader splits or
/// steers a line by: C0, DEL, C1 (NEL among them) and the separators U+2028 and U+2029.
class Console {
public:
    using Sink = std::function<void(std::string_view line)>;

    /// The longest line written, in bytes; a longer one is cut and ends in "…".
    static constexpr std::size_t kMaxLineBytes = 1024;
    /// The longest piece of outside text `echo` keeps, in bytes.
    static constexpr std::size_t kMaxEchoBytes = 200;

    /// Writes one plain line (no prefix, no level), made safe as the class note says, to the
    /// sink routed on this thread, else to standard output.
    static void line(std::string_view text);

    /// While alive, the lines written on this thread go to the sink given (an empty sink leaves
    /// them where they went); see ThreadRoute. The sink must outlive the route.
    using Route = ThreadRoute<Sink>;

    /// `text` as valid UTF-8 on one line: each byte that does not belong to a valid UTF-8
    /// sequence, and each control character (as the class note counts them), becomes U+FFFD.
    static std::string printable(std::string_view text);

    /// Outside text (a name read from a file) ready to quote in a line: printable, and cut to at
    /// most `maxBytes` bytes at a character boundary, followed by "…" when it was cut.
    static std::string echo(std::string_view text, std::size_t maxBytes = kMaxEchoBytes);
};

/// Captures every console line written on this thread while alive (except those of a program
/// with a sink of its own), then lets them go where they went before.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    /// Every captured line, each followed by '\n'.
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
    const Console::Sink sink_;
    const Console::Route route_;
};

}  // namespace nestovo
