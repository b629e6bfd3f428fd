#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/board/BoardAnswers.h"
#include "app/board/BoardStatus.h"
#include "app/board/BoardUrl.h"

namespace nestovo::app {

/// Talks to the shared board off the frame: on a thread of its own in a window or headless, and on
/// a page (which has no threads) through the browser's own requests, started and collected by
/// `pump` at each frame without waiting for any. Submissions wait as files in the data directory's
/// "board/queue" folder until the board answers, so nothing is lost while offline or when the game
/// ends: the next launch sends them. The player's key (issued by the board when the player joins)
/// is kept in "board/player.json", readable by the player alone; so is a join's random token
/// until the key comes, so that a join sent again (its answer lost, or the game ended first)
/// gets the place the first one made.
class BoardClient {
public:
    /// One snapshot of a session's recording to submit: the recording file as it stands, ended at
    /// `endFrame` (unless `ended`: the file already has its end line).
    struct Snapshot {
        std::string session;  // sorts in the order the sessions were played
        std::filesystem::path recording;
        std::uintmax_t bytes = 0;  // how much of the file belongs to the snapshot
        std::uint64_t endFrame = 0;
        double endTime = 0.0;
        bool ended = false;
        bool done = false;              // the session is over: its recording goes once this is queued
        std::vector<long long> scores;  // every score the game reported in the session so far
        std::string start;              // the state the session started from
    };

    /// Seconds the client waits for one answer of the board (a submission, which the board
    /// replays before it answers, six times as long).
    static constexpr int kTimeoutSeconds = 10;
    /// The longest a quitting game waits for the board's answer under way.
    static constexpr std::chrono::seconds kLongestQuit{3};

    /// A client of the board at `url` (one `readBoardUrl` takes: an address it does not take
    /// makes a client that never sends), keeping its files in `folder`.
    BoardClient(const BoardUrl& url, std::filesystem::path folder);
    /// The same, for an address still to be read (one it does not take: a client that never sends).
    BoardClient(const std::string& url, std::filesystem::path folder);
    ~BoardClient();
    BoardClient(const BoardClient&) = delete;
    BoardClient& operator=(const BoardClient&) = delete;

    /// Asks the board for a place under `name` (once; a player who has a key keeps it).
    void join(const std::string& name);
    /// Queues a snapshot; the newest snapshot of a session replaces the older ones.
    void submit(Snapshot snapshot);
    /// Waits until the queue is empty or the board cannot be reached, at most `limit`.
    void waitForAnswers(std::chrono::milliseconds limit);
    /// The newest status, when it changed since the last call (main thread).
    std::optional<BoardStatus> takeStatus();
    /// On a page: takes the answer of the request in flight, if the browser has it, and starts
    /// the next one that is due; never waits. Elsewhere the client's thread does this: nothing.
    void pump();

    /// One answer as it came, before the client reads it.
    using Reply = BoardHttpReply;

private:
    /// What became of one queued submission.
    enum class Delivery { Accepted, Refused, Later };

    void run();
    void writeSnapshot(const Snapshot& snapshot);
    bool sendQueue();
    void refreshStanding();
    void publish();
    // What each answer changes, whichever way it came (the thread's requests or the page's); each
    // takes the lock itself. An answer that is nothing: the board could not be reached.
    bool takeJoinAnswer(const std::string& name, const std::optional<Reply>& result);
    Delivery takeSubmissionAnswer(const std::filesystem::path& file, const std::optional<Reply>& result);
    void takeStanding(const std::optional<Reply>& me, const std::optional<Reply>& top);
    /// Waits before the next try: as long as the board asked, else longer at each try.
    void waitLonger(int retryAfterSeconds = -1);
    /// Sets `file` aside (it can be neither sent nor removed), with a line for the player.
    void setAsideQueued(const std::filesystem::path& file, const std::string& why);
    /// A line for the player, said by the main thread at its next `takeStatus`.
    void tell(const std::string& line);
    /// What `file` holds, or nothing (set aside with a line when it is not a readable file).
    std::optional<std::string> readOwnFile(const std::filesystem::path& file, std::uintmax_t maxBytes);
    /// The body of a join under `name`: the name and the join's token, made and kept on the
    /// first try of that name, the same on every try after it.
    std::string joinBody(const std::string& name);

    BoardUrl url_;
    std::string urlText_;  // the key's name in player.json
    std::filesystem::path folder_;
    unsigned long long group_ = 0;  // the module's name for this client's requests
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Snapshot> snapshots_;
    std::optional<std::string> joinName_;
    std::string key_;
    std::string joinToken_;      // the join's token, until the key comes (client thread or pump)
    std::string joinTokenName_;  // the name it was made for
    BoardStatus status_;
    std::vector<std::string> notices_;
    bool changed_ = false;
    bool stopping_ = false;
    std::uint64_t sequence_ = 0;
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::seconds backoff_{1};
#ifdef __EMSCRIPTEN__
    // The page's one request in flight and what it is for.
    enum class Asked { Nothing, Join, Submission, Me, Top };
    Asked asked_ = Asked::Nothing;
    int fetch_ = 0;
    std::string askedName_;
    std::filesystem::path askedFile_;
    std::optional<Reply> meAnswer_;
    bool standingKnown_ = false;
    bool standingDue_ = false;
#else
    bool busy_ = false;         // the thread is on a pass
    bool finished_ = false;     // the thread is done
    std::uint64_t passes_ = 0;  // the passes it finished
    std::thread thread_;
#endif
};

}  // namespace nestovo::app
