#include <cstdio>

#include "app/Runners.h"

namespace nestovo::app {

// Replaced by the desktop shell.
int runDesktop(const Options&) {
    std::fputs("nestovo: the window is not built yet\n", stderr);
    return 1;
}

}  // namespace nestovo::app
