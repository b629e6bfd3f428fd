#include "app/board/BoardSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/board/SessionRecovery.h"
#include "app/board/Sha256.h"
#include "platform/core/Console.h"
#include "platform/scene/EngineContext.h"
#include "platform/services/Documents.h"
#include "state/SaveStore.h"

namespace nestovo::app {

namespace {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name of a start state: the SHA-256 of the save file's bytes, or "new" without one.
std::string stateName(const std::filesystem::path& saveFile) {
    const auto bytes = readFile(saveFile);
    return bytes ? sha256Hex(*bytes) : "new";
}

// What a session keeps beside its recording (the state it started from), for the launch after
// it when it is killed. Written whole or not at all.
void keepSessionNotes(const std::filesystem::path& file, const std::string& start) {
    const auto temporary = std::filesystem::path(file.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"start", start}}.dump() << '\n';
        if (!out.flush()) return;
    }
    std::error_code ignored;
    std::filesystem::rename(temporary, file, ignored);
}

}  // namespace

std::unique_ptr<BoardSession> BoardSession::forOptions(const Options& options) {
    if (options.boardUrl.empty() || !options.replayFile.empty()) return nullptr;
    return std::unique_ptr<BoardSession>(new BoardSession(options, services::Documents(options.dataDir).directory()));
}

BoardSession::BoardSession(const Options& options, std::filesystem::path dataDir)
    : options_(options), folder_(dataDir / "board") {
    // Sessions sort by when they began: the board verifies them in that order, each from where
    // the one before ended.
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char name[32];
    std::snprintf(name, sizeof name, "s%015lld", static_cast<long long>(now));
    session_ = name;
    start_ = stateName(dataDir / state::kSaveFileName);
    recording_ = options.recordFile;
    if (recording_.empty()) {
        std::error_code failure;
        std::filesystem::create_directories(folder_ / "sessions", failure);
        recording_ = (folder_ / "sessions" / (session_ + ".jsonl")).string();
        keepSessionNotes(folder_ / "sessions" / (session_ + ".json"), start_);
    }
    client_ = std::make_unique<BoardClient>(options.boardUrl, folder_);
    recoverKilledSessions();
}

// A session that was killed (a crash, a signal, a closed page) after its last snapshot may have
// left a newer save on disk than the board verified: this launch starts from that save, and the
// board would refuse every session from here on. Its recording is still here, flushed line by
// line, and says where each save it asked for reached the disk: the board gets it up to the save
// the game has now, and its end state is this launch's start again.
void BoardSession::recoverKilledSessions() {
    std::vector<std::filesystem::path> leftovers;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "sessions", failure))
        if (entry.path().extension() == ".jsonl" && entry.path() != std::filesystem::path(recording_))
            leftovers.push_back(entry.path());
    std::sort(leftovers.begin(), leftovers.end());
    for (const auto& recording : leftovers) {
        const auto notesFile = std::filesystem::path(recording).replace_extension(".json");
        const auto notes = nlohmann::json::parse(readFile(notesFile).value_or(""), nullptr, false);
        const std::string start = notes.is_object() && notes.value("start", nlohmann::json()).is_string()
                                      ? notes["start"].get<std::string>()
                                      : std::string();
        // Without notes (an older game's recording), or with the save it started from still on
        // disk, the board already follows: the session's queued snapshots say the rest.
        if (!start.empty() && start != start_) {
            std::string why;
            if (const auto recovery = recoverKilledSession(readFile(recording).value_or(""), start_, why)) {
                BoardClient::Snapshot snapshot;
                snapshot.session = recording.stem().string();
                snapshot.recording = recording;
                snapshot.bytes = recovery->bytes;
                snapshot.endFrame = recovery->endFrame;
                snapshot.endTime = recovery->endTime;
                snapshot.scores = recovery->scores;
                snapshot.start = start;
                snapshot.done = true;  // its recording goes once the snapshot is queued
                client_->submit(std::move(snapshot));
                continue;
            }
            Console::line(
                "The board cannot follow on from the save the game has now: the last session ended "
                "before its recording said where that save came from (" +
                why +
                "), so the board will refuse the scores played from it. Playing on a fresh save "
                "(another --data-dir) is verified again.");
        }
        std::error_code ignored;
        std::filesystem::remove(recording, ignored);
        std::filesystem::remove(notesFile, ignored);
    }
}

void BoardSession::attach(Shell& shell) {
    shell_ = &shell;
    recorded_ = shell.services().gameServicesStore().record().scores();
    shell.overlay().setBoardStatus(&status_);
    watchScores();
    if (!options_.boardName.empty()) client_->join(options_.boardName);
    update();
}

BoardClient::Snapshot BoardSession::snapshot() const {
    BoardClient::Snapshot snapshot;
    snapshot.session = session_;
    snapshot.recording = recording_;
    std::error_code failure;
    snapshot.bytes = std::filesystem::file_size(recording_, failure);
    if (failure) snapshot.bytes = 0;
    snapshot.endFrame = shell_ ? shell_->frames() : 0;
    snapshot.endTime = shell_ ? shell_->virtualTime() : 0.0;
    snapshot.scores = scores_;
    snapshot.start = start_;
    return snapshot;
}

// Once a frame, on the main queue (work posted while it drains runs at the next frame): a score
// the services accepted in the frame before is in the record now. The snapshot ends at this frame,
// which the replay reaches with the score accepted.
void BoardSession::watchScores() {
    if (!shell_) return;
    const auto& now = shell_->services().gameServicesStore().record().scores();
    if (now != recorded_) {
        for (const long long score : services::scoresAdded(recorded_, now)) scores_.push_back(score);
        recorded_ = now;
        client_->submit(snapshot());
    }
    shell_->engine().mainQueue().post([this] { watchScores(); });
}

void BoardSession::update() {
    client_->pump();  // a page's turn to talk to the board (a thread does it elsewhere)
    auto status = client_->takeStatus();
    if (!status) return;
    if (!status->lastRefusal.empty() && status->lastRefusal != status_.lastRefusal)
        Console::line("The board refused a submission: " + Console::echo(status->lastRefusal));
    status_ = std::move(*status);
}

void BoardSession::queuePlaySoFar() {
    if (shell_) client_->submit(snapshot());
}

void BoardSession::finish() {
    BoardClient::Snapshot last = snapshot();
    last.ended = true;  // the recorder wrote its end line
    client_->submit(std::move(last));
    shell_ = nullptr;  // the watcher posted last stops at its next run
}

nlohmann::ordered_json BoardSession::statusJson(const BoardStatus& status) {
    nlohmann::ordered_json top = nlohmann::ordered_json::array();
    for (const auto& line : status.top)
        top.push_back({{"rank", line.rank}, {"name", line.name}, {"score", line.score}, {"verified", true}});
    const auto optional = [](const std::optional<long long>& value) {
        return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    };
    return {{"url", status.url},
            {"player", status.player},
            {"rank", optional(status.rank)},
            {"best", optional(status.best)},
            {"verified", status.rank.has_value()},
            {"top", std::move(top)},
            {"queued", status.queued},
            {"reachable", status.reachable}};
}

}  // namespace nestovo::app
