#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/board/BoardClient.h"
#include "platform/services/GameServicesRecord.h"

namespace nestovo::app {

class Shell;

/// One session of play that reports to the shared board: the recording of this launch (the
/// board replays it to verify every score), the state it started from, and the client that
/// sends it. Made before the shell (the start state is the save file as the launch found it),
/// attached to the shell once it exists, finished after the recording is closed.
class BoardSession {
public:
    /// A session for `options`, when they choose a board (and are not replaying a recording).
    static std::unique_ptr<BoardSession> forOptions(const Options& options);

    /// The recording the session submits: the one `--record` names, else one of its own in
    /// the data directory's "board/sessions" folder (with the state it started from beside it,
    /// in a ".json" file of the same name, until its last snapshot is queued).
    const std::string& recordingFile() const { return recording_; }

    /// Listens to the shell's accepted scores; joins the board as `--board-name` asks.
    void attach(Shell& shell);
    /// Takes the board's newest answer into `status` (main thread, every frame: on a page this
    /// is also when requests to the board start and their answers are taken).
    void update();
    /// The board as of its last answer.
    const BoardStatus& status() const { return status_; }
    /// The recording is closed: its last snapshot goes to the queue.
    void finish();
    /// The play so far goes to the queue, though the recording goes on: a page that is hidden
    /// may be closed without an end, and the board must know where its save came from.
    void queuePlaySoFar();
    BoardClient& client() { return *client_; }

    /// The board fields of the headless `state` answer.
    static nlohmann::ordered_json statusJson(const BoardStatus& status);

private:
    BoardSession(const Options& options, const BoardUrl& url, std::filesystem::path dataDir);
    BoardClient::Snapshot snapshot() const;
    void watchScores();
    /// Queues what the board needs of sessions that were killed, so that this one chains on.
    void recoverKilledSessions();

    Options options_;
    std::filesystem::path folder_;
    std::string session_;
    std::string recording_;
    std::string start_;
    std::vector<long long> scores_;
    std::vector<services::RecordedScore> recorded_;  // the game-services record's scores as last seen
    BoardStatus status_;
    Shell* shell_ = nullptr;
    std::unique_ptr<BoardClient> client_;
};

}  // namespace nestovo::app
