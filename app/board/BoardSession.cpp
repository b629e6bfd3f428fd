#include "app/board/BoardSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/board/Sha256.h"
#include "platform/core/Console.h"
#include "platform/scene/EngineContext.h"
#include "platform/services/Documents.h"
#include "state/SaveStore.h"

namespace nestovo::app {

namespace {

// The name of a start state: the SHA-256 of the save file's bytes, or "new" without one.
std::string stateName(const std::filesystem::path& saveFile) {
    std::ifstream in(saveFile, std::ios::binary);
    if (!in) return "new";
    std::ostringstream text;
    text << in.rdbuf();
    return sha256Hex(text.str());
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
    }
    client_ = std::make_unique<BoardClient>(options.boardUrl, folder_);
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
        // The record keeps its newest scores only: when it is full, each new one pushes the oldest out.
        std::size_t added = now.size() > recorded_.size() ? now.size() - recorded_.size() : 0;
        if (added == 0)
            for (added = 1; added < now.size(); ++added)
                if (std::equal(recorded_.begin() + static_cast<std::ptrdiff_t>(added), recorded_.end(), now.begin()))
                    break;
        for (std::size_t i = now.size() - std::min(added, now.size()); i < now.size(); ++i)
            scores_.push_back(now[i].score);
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
