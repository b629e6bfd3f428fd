#pragma once

#include "platform/core/Console.h"

// Readers write one console line per bad input; a fuzz run would print millions of them.
inline void silenceConsoleOnce() {
    static const bool silenced = [] {
        nestovo::Console::setSink([](std::string_view) {});
        return true;
    }();
    (void)silenced;
}
