#include "platform/core/Console.h"

#include <cstdio>

namespace nestovo {
namespace {
Console::Sink& currentSink() {
    static Console::Sink sink;
    return sink;
}
}  // namespace

void Console::line(std::string_view text) {
    if (auto& sink = currentSink()) {
        sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // One line at a time, so a log that is piped or tailed keeps up with play.
    std::fflush(stdout);
}

Console::Sink Console::setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

ConsoleCapture::ConsoleCapture() {
    previous_ = Console::setSink([this](std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    });
}

ConsoleCapture::~ConsoleCapture() { Console::setSink(std::move(previous_)); }

}  // namespace nestovo
