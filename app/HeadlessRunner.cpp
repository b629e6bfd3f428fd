#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/Runners.h"
#include "app/Shell.h"
#include "app/automation/AutomationSession.h"
#include "app/automation/BoundedLines.h"
#include "app/automation/InputRecorder.h"
#include "app/automation/Monkey.h"
#include "app/automation/Replay.h"
#include "app/automation/SoundCounter.h"
#include "app/board/BoardSession.h"
#include "platform/core/Console.h"

namespace nestovo::app {

int runHeadless(const Options& given, services::DocumentWriter& writer) {
    std::optional<ReplayPlayer> replay;
    const std::optional<Options> prepared = prepareReplay(given, replay);
    if (!prepared) {
        std::fflush(stdout);
        return 2;
    }
    std::unique_ptr<BoardSession> board = BoardSession::forOptions(*prepared);
    Options options = *prepared;
    if (board) options.recordFile = board->recordingFile();

    // A replay or a soak runs by itself; commands follow it only when a script is named.
    const bool scripted = !options.script.empty() || (!replay && options.monkeyMinutes <= 0.0);
    std::ifstream file;
    const bool fromStandardInput = options.script.empty() || options.script == "-";
    if (scripted && !fromStandardInput) {
        std::error_code failure;
        // A folder opens as a stream that reads nothing; without this check it ran as an empty script.
        if (std::filesystem::is_directory(options.script, failure)) {
            std::fprintf(stderr, "nestovo: cannot read the script %s: it is a folder\n", options.script.c_str());
            return 2;
        }
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "nestovo: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
    }
    std::istream& script = fromStandardInput ? std::cin : file;

    SoundCounter sounds;  // counts every cue from the start of the process: no audio device here
    Shell shell(options, writer);
    shell.engine().setAudio(&sounds);
    if (!shell.start()) {
        std::fflush(stdout);
        return 1;
    }
    std::unique_ptr<InputRecorder> recorder;
    if (!options.recordFile.empty() && !(recorder = InputRecorder::start(shell, options.recordFile))) {
        std::fflush(stdout);
        return 2;
    }

    if (board) board->attach(shell);

    if (replay) replay->runToEnd(shell);
    if (options.monkeyMinutes > 0.0) {
        Monkey monkey(shell.options().seed.value_or(0), options.monkeyMinutes);
        monkey.run(shell);
        std::fflush(stdout);
        std::fprintf(stderr, "Monkey: %llu touch events in %g virtual minutes\n",
                     static_cast<unsigned long long>(monkey.events()), monkey.minutesPlayed());
    }

    if (scripted) {
        AutomationSession session(shell, sounds, stdout);
        session.setBoard(board.get());
        std::string line;
        for (LineRead read; (read = readBoundedLine(script, line, AutomationSession::kLongestLine)) != LineRead::End;) {
            if (read == LineRead::TooLong)
                session.refuseLongLine();
            else if (!session.execute(line))
                break;
        }
    }
    if (board) {
        recorder.reset();  // the recording's end line is written
        board->finish();
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace nestovo::app
