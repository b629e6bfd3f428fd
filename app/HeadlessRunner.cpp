#include <cstdio>

#include "app/Runners.h"

namespace nestovo::app {

// Replaced by the automation interface.
int runHeadless(const Options&) {
    std::fputs("nestovo: headless mode is not built yet\n", stderr);
    return 1;
}

}  // namespace nestovo::app
