#pragma once

#include "platform/core/Console.h"

// Readers write one console line per bad input; a fuzz run would print millions of them. The
// route stays for the rest of the run, on the thread that runs the inputs.
inline void silenceConsoleOnce() {
    static const nestovo::Console::Sink ignore = [](std::string_view) {};
    static const nestovo::Console::Route silenced(ignore);
}
