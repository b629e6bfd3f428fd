#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DataDirectoryHold.h"
#include "app/Runners.h"
#include "platform/core/Console.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/MessageBox.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/TerminationSignals.h"

int main(int argc, char** argv) {
    // Writes the player's documents off the frame, until the very end of the process: a
    // termination signal still has it write what it holds.
    static nestovo::services::DocumentWriter writer;
#ifndef __EMSCRIPTEN__
    // First, before any thread exists: a termination signal writes the newest save, then ends us.
    // (A page has no signals and no threads.)
    nestovo::services::flushWritesOnTerminationSignals(writer);
#endif
#ifdef __EMSCRIPTEN__
    // In the browser the window runner never returns: the page's frame loop takes over and the
    // runner's locals must stay where they are. A main with locals to destroy would, on the way
    // out, hand their stack back to the frames that follow; with nothing to destroy it has none.
    static nestovo::app::Options options;
#else
    nestovo::app::Options options;
#endif
    if (const int code = nestovo::app::parseCommandLine(argc, argv, options); code >= 0) return code;
    if (const auto refused = nestovo::app::refusedRecordingTarget(options)) {
        nestovo::Console::line(*refused);
        std::fflush(stdout);
        return 2;
    }
    // The font configuration is read while SDL looks for the display and starts its video.
    if (!options.headless) nestovo::sdl::FontLibrary::warmUpInBackground();
    if (!options.headless && !nestovo::sdl::SdlLibraries::hasDisplay()) {
        // Before the data directory is taken: a game nobody can see must not hold it.
        nestovo::Console::line("no display found: run it in a desktop session, or use --headless");
        std::fflush(stdout);
        return 2;
    }
    std::string message;
    auto hold = nestovo::app::DataDirectoryHold::take(options, writer, &message);
    if (!hold) {
        if (!options.headless) nestovo::sdl::showErrorMessage("Nestovo", message);
        std::fflush(stdout);
        return nestovo::app::kExitDataDirectoryInUse;
    }
    const int status =
        options.headless ? nestovo::app::runHeadless(options, writer) : nestovo::app::runDesktop(options, writer);
    hold.reset();  // the newest saves reach the disk before the process ends
    std::fflush(stdout);
    return status;
}
