#include "app/automation/InputRecorder.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/Shell.h"
#include "app/automation/Replay.h"
#include "app/board/Sha256.h"
#include "platform/core/Console.h"
#include "platform/services/GameServicesRecord.h"
#include "state/SaveStore.h"

namespace nestovo::app {

namespace {

std::string dump(const nlohmann::ordered_json& json) {
    // Doubles are written with enough digits to read back the very same value.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::start(Shell& shell, const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        Console::line("Cannot write the recording " + file);
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(shell, out, file));
    const Options& options = shell.options();
    nlohmann::ordered_json header = {{"format", kReplayFormat},
                                     {"version", kReplayVersion},
                                     {"seed", options.seed.value_or(0)},
                                     {"device", options.device},
                                     {"options", recordedOptions(options)},
                                     {"settings", recordedSettings(shell.playerSettings())}};
    // A file that takes nothing (a full disk, /dev/full) is found out now, before the run, not
    // after it when the recording turns out empty.
    if (!recorder->writeLine(dump(header))) {
        Console::line("Cannot write the recording " + file + ": " + recorder->failure_);
        return nullptr;
    }
    shell.setTouchObserver(
        [self = recorder.get()](scene::TouchPhase phase, const std::vector<std::pair<int, Point>>& touches) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const auto& [id, at] : touches) list.push_back({id, at.x, at.y});
            self->writeLine(dump({{"frame", self->shell_.frames()},
                                  {"time", self->shell_.virtualTime()},
                                  {"phase", touchPhaseName(phase)},
                                  {"touches", std::move(list)}}));
        });
    // Settings change play (relaxed hovers, reduced motion's emitters), whether the card, a
    // script or the page changed them: each change is a line, every setting as it now stands.
    shell.setSettingsObserver([self = recorder.get()](const services::PlayerSettings& settings) {
        self->writeLine(dump({{"frame", self->shell_.frames()},
                              {"time", self->shell_.virtualTime()},
                              {"settings", recordedSettings(settings)}}));
    });
    recorder->watchWrites();
    recorder->started_ = true;
    return recorder;
}

// Where the game asked for saves and which of them reached the disk, and each score the game
// reported, in order with the touches: none of it is replayed (a replay makes its own), but a run
// that was killed can tell from it where the save it left on disk came from, and which scores
// were reported up to there.
void InputRecorder::watchWrites() {
    services::ServicesHub& services = shell_.services();
    const auto saveFile = state::SaveStore::of(services).file();
    const auto recordFile = services::GameServicesRecord::pathIn(services.documents().directory());
    scores_ = services.gameServicesStore().record().scores();
    services.writer().setObserver(
        {[this, saveFile, recordFile](const std::filesystem::path& path, std::uint64_t number) {
             if (path == saveFile) {
                 writeLine(dump({{"frame", shell_.frames()}, {"time", shell_.virtualTime()}, {"save", number}}));
             } else if (path == recordFile) {
                 // The record is handed over whenever it changes: a score, or an achievement.
                 const auto& now = shell_.services().gameServicesStore().record().scores();
                 for (const long long score : services::scoresAdded(scores_, now))
                     writeLine(dump({{"frame", shell_.frames()}, {"time", shell_.virtualTime()}, {"score", score}}));
                 scores_ = now;
             }
         },
         // On the writer's thread, the moment the save is on disk (a termination signal's last
         // save too): no frame here, the number says which save it was.
         [this, saveFile](const std::filesystem::path& path, std::uint64_t number, const std::string& bytes) {
             if (path == saveFile) writeLine(dump({{"saved", number}, {"sha256", sha256Hex(bytes)}}), false);
         }});
}

InputRecorder::InputRecorder(Shell& shell, std::FILE* out, std::string file)
    : shell_(shell), out_(out), file_(std::move(file)) {}

InputRecorder::~InputRecorder() {
    shell_.setTouchObserver({});
    shell_.setSettingsObserver({});
    shell_.services().writer().setObserver({});  // waits for a line the writer's thread is writing
    writeLine(dump({{"end", true}, {"frame", shell_.frames()}, {"time", shell_.virtualTime()}}));
    std::fclose(out_);
}

bool InputRecorder::writeLine(const std::string& text, bool onMainThread) {
    std::lock_guard lock(mutex_);
    if (failure_.empty()) {
        errno = 0;
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fputc('\n', out_);
        if (std::fflush(out_) == 0 && !std::ferror(out_)) return true;
        failure_ = errno != 0 ? std::strerror(errno) : "write failed";
    }
    // Said once, on the main thread (the console is its own): the run goes on, but the recording
    // is cut short here.
    if (started_ && onMainThread && !failureSaid_) {
        failureSaid_ = true;
        Console::line("The recording " + file_ + " could not be written (" + failure_ + "); it ends here");
    }
    return false;
}

}  // namespace nestovo::app
