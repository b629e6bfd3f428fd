#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/CommandLine.h"
#include "app/FingerFit.h"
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
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/Snapshot.h"

namespace nestovo::app {

namespace {

// How far past its limit a script line is read in search of its end. A line that runs on further
// is no command at all: the input is something else (a device such as /dev/zero never ends a
// line), and reading it for ever would leave the driver with no answer.
constexpr std::size_t kLongestSkippedLine = 16 * 1024 * 1024;

int runSession(const Options& given, services::DocumentWriter& writer) {
    std::optional<ReplayPlayer> replay;
    const std::optional<Options> prepared = prepareReplay(given, replay);
    if (!prepared) {
        std::fflush(stdout);
        return kExitBadInput;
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
            return kExitBadInput;
        }
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "nestovo: cannot read the script %s\n", options.script.c_str());
            return kExitBadInput;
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
    // Asked for a touch screen in so many words, the run sizes the buttons for a finger as a
    // phone's page does (the viewport's pixels taken for CSS pixels; no insets).
    if (options.pointer == "touch") shell.fitForFingers({FingerFit::kCssPixels, {}});
    std::unique_ptr<InputRecorder> recorder;
    if (!options.recordFile.empty() && !(recorder = InputRecorder::start(shell, options.recordFile))) {
        std::fflush(stdout);
        return kExitBadInput;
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
        for (LineRead read; (read = readBoundedLine(script, line, AutomationSession::kLongestLine,
                                                    kLongestSkippedLine)) != LineRead::End;) {
            if (read == LineRead::Line) {
                if (!session.execute(line)) break;
                continue;
            }
            session.refuseLongLine();
            if (read == LineRead::Endless) {
                std::fflush(stdout);
                std::fprintf(stderr, "nestovo: stopped reading the script %s: a line runs on past %zu bytes\n",
                             fromStandardInput ? "from standard input" : options.script.c_str(),
                             AutomationSession::kLongestLine + kLongestSkippedLine);
                return kExitBadInput;
            }
        }
    }
    if (board) {
        recorder.reset();  // the recording's end line is written
        board->finish();
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int runHeadless(const Options& options, services::DocumentWriter& writer) {
    const int status = runSession(options, writer);
    // What snapshots and fonts hold is given back as the window runner gives it back, so a
    // leak checker sees only what was really lost.
    sdl::releaseSnapshotResources();
    sdl::SdlLibraries::shutdown();
    return status;
}

}  // namespace nestovo::app
