#include "app/automation/InputRecorder.h"

#include <nlohmann/json.hpp>

#include "app/Shell.h"
#include "app/automation/Replay.h"
#include "platform/core/Console.h"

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
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(shell, out));
    const Options& options = shell.options();
    nlohmann::ordered_json header = {{"format", kReplayFormat},
                                     {"version", kReplayVersion},
                                     {"seed", options.seed.value_or(0)},
                                     {"device", options.device},
                                     {"options", recordedOptions(options)}};
    recorder->writeLine(dump(header));
    shell.setTouchObserver([self = recorder.get()](scene::TouchPhase phase,
                                                   const std::vector<std::pair<int, Point>>& touches) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& [id, at] : touches) list.push_back({id, at.x, at.y});
        self->writeLine(dump({{"frame", self->shell_.frames()},
                              {"time", self->shell_.virtualTime()},
                              {"phase", touchPhaseName(phase)},
                              {"touches", std::move(list)}}));
    });
    return recorder;
}

InputRecorder::InputRecorder(Shell& shell, std::FILE* out) : shell_(shell), out_(out) {}

InputRecorder::~InputRecorder() {
    shell_.setTouchObserver({});
    writeLine(dump({{"end", true}, {"frame", shell_.frames()}, {"time", shell_.virtualTime()}}));
    std::fclose(out_);
}

void InputRecorder::writeLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace nestovo::app
