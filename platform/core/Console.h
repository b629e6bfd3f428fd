#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nestovo {

/// The one sink for the game's diagnostic lines. Lines go to standard output unless a
/// capture is installed (tests, the headless runner). Main thread only.
class Console {
public:
    using Sink = std::function<void(std::string_view line)>;

    /// Writes one plain line (no prefix, no level).
    static void line(std::string_view text);

    /// Replaces the sink; an empty sink restores standard output. Returns the previous sink.
    static Sink setSink(Sink sink);
};

/// Captures every console line while alive; restores the previous sink when destroyed.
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
    Console::Sink previous_;
};

}  // namespace nestovo
