#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/AutomationSession.h"
#include "app/Runners.h"
#include "app/Shell.h"
#include "app/SoundCounter.h"
#include "platform/scene/AudioOutput.h"

namespace nestovo::app {

namespace {

// Keeps the counting output installed for exactly the life of the run.
class InstalledOutput {
public:
    explicit InstalledOutput(scene::AudioOutput& output) { scene::AudioOutput::setShared(&output); }
    ~InstalledOutput() { scene::AudioOutput::setShared(nullptr); }
};

}  // namespace

int runHeadless(const Options& options) {
    std::ifstream file;
    const bool fromStandardInput = options.script.empty() || options.script == "-";
    if (!fromStandardInput) {
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "nestovo: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
    }
    std::istream& script = fromStandardInput ? std::cin : file;

    SoundCounter sounds;  // counts every cue from the start of the process: no audio device here
    InstalledOutput installed(sounds);
    Shell shell(options);
    if (!shell.start()) {
        std::fflush(stdout);
        return 1;
    }

    AutomationSession session(shell, sounds, stdout);
    for (std::string line; std::getline(script, line);)
        if (!session.execute(line)) break;
    std::fflush(stdout);
    return 0;
}

}  // namespace nestovo::app
