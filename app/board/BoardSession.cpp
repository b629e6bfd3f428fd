#include "app/board/BoardSession.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/board/BoardFiles.h"
#include "app/board/SessionRecovery.h"
#include "app/board/Sha256.h"
#include "platform/core/Console.h"
#include "platform/scene/EngineContext.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/Documents.h"
#include "state/SaveStore.h"

namespace nestovo::app {

namespace {

// A file of the board client's, read like the save; what is unreadable is set aside with a line.
std::optional<std::string> readFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::string notice;
    auto bytes = readBoardFile(file, maxBytes, notice);
    if (!notice.empty()) Console::line(notice);
    return bytes;
}

// The name of a start state: the SHA-256 of the save file's bytes, or "new" without one.
std::string stateName(const std::filesystem::path& saveFile) {
    const auto bytes = services::readDocumentFile(saveFile, kLargestBoardRecording);
    return bytes.status == services::FileReadStatus::Read ? sha256Hex(bytes.bytes) : "new";
}

// Why the game cannot keep its board files in `folder` (and a recording at `recording`, when
// the session makes its own), or nothing when it can.
std::optional<std::string> boardFolderProblem(const std::filesystem::path& folder, bool ownRecording) {
    std::vector<std::filesystem::path> needed = {folder, folder / "queue"};
    if (ownRecording) needed.push_back(folder / "sessions");
    for (const auto& dir : needed) {
        std::error_code failure;
        std::filesystem::create_directories(dir, failure);
        if (!std::filesystem::is_directory(dir, failure)) return dir.string() + " is not a folder";
        if (::access(dir.c_str(), W_OK | X_OK) != 0) return "cannot write in " + dir.string();
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<BoardSession> BoardSession::forOptions(const Options& options) {
    if (options.boardUrl.empty() || !options.replayFile.empty()) return nullptr;
    std::string why;
    const auto url = readBoardUrl(options.boardUrl, why);
    if (!url) {
        Console::line("The board's address \"" + Console::echo(options.boardUrl.substr(0, 200)) + "\" is not taken (" +
                      why + "); playing without the board");
        return nullptr;
    }
    if (!options.recordFile.empty()) {
        // The board is sent what the recording file holds: it must be a file the game can read
        // back (a pipe, a terminal or /dev/null holds nothing to send).
        std::error_code failure;
        const auto type = std::filesystem::status(options.recordFile, failure).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
            Console::line("The board is sent the recording, and --record " + Console::echo(options.recordFile) +
                          " is not a plain file; playing without the board");
            return nullptr;
        }
    }
    const auto dataDir = services::Documents(options.dataDir).directory();
    if (const auto problem = boardFolderProblem(dataDir / "board", options.recordFile.empty())) {
        Console::line("The board's files cannot be kept (" + *problem + "); playing without the board");
        return nullptr;
    }
    auto session = std::unique_ptr<BoardSession>(new BoardSession(options, *url, dataDir));
    if (!session->client_) return nullptr;
    session->recoverKilledSessions();
    return session;
}

BoardSession::BoardSession(const Options& options, const BoardUrl& url, std::filesystem::path dataDir)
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
        removeBoardTemporaries(folder_ / "sessions");
        recording_ = (folder_ / "sessions" / (session_ + ".jsonl")).string();
        // What the launch after this one needs when this one is killed: where it started.
        if (!writeBoardFile(folder_ / "sessions" / (session_ + ".json"),
                            nlohmann::json{{"start", start_}}.dump() + "\n")) {
            Console::line("The board's files cannot be kept (cannot write in " + (folder_ / "sessions").string() +
                          "); playing without the board");
            return;
        }
    }
    client_ = std::make_unique<BoardClient>(url, folder_);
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
    const auto startOf = [](const std::filesystem::path& recording) {
        const auto notesFile = std::filesystem::path(recording).replace_extension(".json");
        const auto notes = nlohmann::json::parse(readFile(notesFile, kLargestBoardFile).value_or(""), nullptr, false);
        return notes.is_object() && notes.value("start", nlohmann::json()).is_string()
                   ? notes["start"].get<std::string>()
                   : std::string();
    };
    std::vector<std::string> starts;
    for (const auto& recording : leftovers) starts.push_back(startOf(recording));
    for (std::size_t i = 0; i < leftovers.size(); ++i) {
        const auto& recording = leftovers[i];
        const auto notesFile = std::filesystem::path(recording).replace_extension(".json");
        const std::string& start = starts[i];
        // Each killed session ended where the one after it started: that one's start, or this
        // launch's for the last (or when the next one's notes are lost).
        const std::string& end = i + 1 < leftovers.size() && !starts[i + 1].empty() ? starts[i + 1] : start_;
        // Without notes (an older game's recording), or ending on the save it started from, the
        // board already follows: the session's queued snapshots say the rest.
        if (!start.empty() && start != end) {
            std::string why;
            if (const auto recovery =
                    recoverKilledSession(readFile(recording, kLargestBoardRecording).value_or(""), end, why)) {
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
    for (const auto& notice : status->notices) Console::line(notice);
    status->notices.clear();
    if (!status->lastRefusal.empty() && status->lastRefusal != status_.lastRefusal)
        Console::line("The board refused a submission: " + Console::echo(status->lastRefusal));
    if (!status->trouble.empty() && status->trouble != status_.trouble)
        Console::line("Waiting for the board (what is queued stays queued): " + Console::echo(status->trouble));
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
