#include "app/CommandLine.h"
#include "app/Runners.h"

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // In the browser the window runner never returns: the page's frame loop takes over and the
    // runner's locals must stay where they are. A main with locals to destroy would, on the way
    // out, hand their stack back to the frames that follow; with nothing to destroy it has none.
    static nestovo::app::Options options;
#else
    nestovo::app::Options options;
#endif
    if (const int code = nestovo::app::parseCommandLine(argc, argv, options); code >= 0) return code;
    return options.headless ? nestovo::app::runHeadless(options) : nestovo::app::runDesktop(options);
}
