#include "board/ReplayCheck.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Shell.h"
#include "app/automation/Replay.h"
#include "app/automation/SoundCounter.h"
#include "platform/services/DocumentWriter.h"
#include "state/SaveStore.h"

namespace nestovo::board {

namespace {

// An empty file gives an empty string; nothing is returned only when the file cannot be opened.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open or write leaves the stream in a failed state, so this one test covers opening,
    // writing and flushing.
    return static_cast<bool>(out.flush());
}

}  // namespace

ReplayOutcome replayRecording(const std::string& recording, const std::optional<std::string>& startSave,
                              const std::filesystem::path& workDir, const std::filesystem::path& bundleDir) {
    ReplayOutcome outcome;
    std::istringstream in(recording);
    std::string error;
    auto replay = app::Replay::read(in, "the recording", error);
    if (!replay) {
        outcome.error = error;
        return outcome;
    }
    outcome.relaxed = replay->settings && replay->settings->relaxed;
    for (const auto& event : replay->events)
        outcome.relaxed = outcome.relaxed || (event.settings && event.settings->relaxed);
    const std::filesystem::path dataDir = workDir / "data";
    std::error_code failure;
    std::filesystem::remove_all(dataDir, failure);
    std::filesystem::create_directories(dataDir, failure);
    const std::filesystem::path saveFile = dataDir / state::kSaveFileName;
    if (startSave && !writeFile(saveFile, *startSave)) {
        outcome.error = "the board could not lay out the start state";
        outcome.boardFault = true;
        return outcome;
    }

    app::Options base;
    base.headless = true;
    base.dataDir = dataDir.string();
    base.bundleDir = bundleDir.string();
    const app::Options options = replay->applyTo(base);

    {
        // Saves leave the replay's thread and coalesce, as in the game: the replay runs far ahead of
        // the clock, and only the newest save matters here.
        services::DocumentWriter writer;
        writer.startThread();
        app::SoundCounter sounds;
        // The game's own lines would only mix into the board's log.
        app::Shell shell(options, writer, app::Shell::Io{.console = [](std::string_view) {}});
        shell.engine().setAudio(&sounds);
        if (!shell.start()) {
            outcome.error = "the board's bundle has no title scene";
            outcome.boardFault = true;
            return outcome;
        }
        app::ReplayPlayer player(std::move(*replay));
        player.runToEnd(shell);
        outcome.frames = shell.frames();
        for (const auto& score : shell.services().gameServicesStore().record().scores())
            outcome.scores.push_back(score.score);
    }  // the shell's services wait for the writer: the end state is on disk
    outcome.endSave = readFile(saveFile);
    return outcome;
}

int runVerifyJob(const std::filesystem::path& jobDir, const std::filesystem::path& bundleDir) {
    ReplayOutcome outcome;
    if (const auto recording = readFile(jobDir / "recording.jsonl"))
        outcome = replayRecording(*recording, readFile(jobDir / "start.json"), jobDir, bundleDir);
    else {
        outcome.error = "the board could not read the job";
        outcome.boardFault = true;
    }
    return writeFile(jobDir / "result.json", outcomeToJson(outcome)) ? 0 : 1;
}

std::string outcomeToJson(const ReplayOutcome& outcome) {
    nlohmann::json json = {{"scores", outcome.scores}, {"frames", outcome.frames}};
    json["error"] = outcome.error ? nlohmann::json(*outcome.error) : nlohmann::json(nullptr);
    json["endSave"] = outcome.endSave ? nlohmann::json(*outcome.endSave) : nlohmann::json(nullptr);
    json["boardFault"] = outcome.boardFault;
    json["relaxed"] = outcome.relaxed;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ReplayOutcome> outcomeFromJson(const std::string& text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    try {
        ReplayOutcome outcome;
        outcome.scores = json.at("scores").get<std::vector<std::int64_t>>();
        outcome.frames = json.at("frames").get<std::uint64_t>();
        if (!json.at("error").is_null()) outcome.error = json.at("error").get<std::string>();
        if (!json.at("endSave").is_null()) outcome.endSave = json.at("endSave").get<std::string>();
        outcome.boardFault = json.value("boardFault", false);
        outcome.relaxed = json.value("relaxed", false);
        return outcome;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace nestovo::board
