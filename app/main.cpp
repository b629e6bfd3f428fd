#include "app/CommandLine.h"
#include "app/Runners.h"

int main(int argc, char** argv) {
    nestovo::app::Options options;
    if (const int code = nestovo::app::parseCommandLine(argc, argv, options); code >= 0) return code;
    return options.headless ? nestovo::app::runHeadless(options) : nestovo::app::runDesktop(options);
}
