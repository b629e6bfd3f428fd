#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DataDirectoryHold.h"
#include "app/Runners.h"
#include "platform/core/Console.h"
#include "platform/sdl/MessageBox.h"
#include "platform/services/TerminationSignals.h"

int main(int argc, char** argv) {
    // First, before any thread exists: a termination signal writes the newest save, then ends us.
    nestovo::services::flushWritesOnTerminationSignals();
    nestovo::app::Options options;
    if (const int code = nestovo::app::parseCommandLine(argc, argv, options); code >= 0) return code;
    if (const auto refused = nestovo::app::refusedRecordingTarget(options)) {
        nestovo::Console::line(*refused);
        std::fflush(stdout);
        return 2;
    }
    std::string message;
    auto hold = nestovo::app::DataDirectoryHold::take(options, &message);
    if (!hold) {
        if (!options.headless) nestovo::sdl::showErrorMessage("Nestovo", message);
        std::fflush(stdout);
        return nestovo::app::kExitDataDirectoryInUse;
    }
    const int status =
        options.headless ? nestovo::app::runHeadless(options) : nestovo::app::runDesktop(options);
    hold.reset();  // the newest saves reach the disk before the process ends
    std::fflush(stdout);
    return status;
}
