#include "app/board/BoardClient.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "app/board/BoardFiles.h"
#include "platform/services/DocumentFiles.h"
#ifdef __EMSCRIPTEN__
#include "app/board/PageFetch.h"
#else
#include "app/board/BoardHttp.h"
#endif

namespace nestovo::app {

namespace {

using Json = nlohmann::json;

constexpr std::chrono::seconds kLongestBackoff{300};

// The board's own words, for the player: cut, never trusted further.
std::string echoOf(const BoardAnswer& answer) { return answer.message.empty() ? "no reason given" : answer.message; }

// A join's token: 256 bits from the system's random source, as 64 lowercase hex digits.
std::string newJoinToken() {
    std::random_device source;
    std::string token;
    for (int i = 0; i < 8; ++i) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        token += digits;
    }
    return token;
}

// The queue's submissions, oldest first: plain files only (a folder or a device by such a name is
// never one), and never one set aside.
std::vector<std::filesystem::path> queuedFiles(const std::filesystem::path& queue) {
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    for (std::filesystem::directory_iterator it(queue, failure), end; !failure && it != end; it.increment(failure)) {
        const auto& path = it->path();
        std::error_code ignored;
        if (path.extension() == ".json" && path.stem().string().find(".unreadable") == std::string::npos &&
            it->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::atomic<unsigned long long> clients{0};

#ifndef __EMSCRIPTEN__
// One request to the board; nothing when it could not be reached. `body` empty: a GET.
std::optional<BoardClient::Reply> request(const BoardUrl& url, unsigned long long group, const std::string& path,
                                          const std::string& key, const std::string& body, int timeoutSeconds) {
    BoardHttpLimits limits;
    limits.connectSeconds = 3;
    limits.deadlineMilliseconds = timeoutSeconds * 1000;
    limits.largestAnswer = kLargestBoardAnswer;
    limits.group = group;
    return boardHttpRequest(url, path, key, body, limits);
}
#endif

}  // namespace

BoardClient::BoardClient(const BoardUrl& url, std::filesystem::path folder)
    : url_(url), urlText_(url.text()), folder_(std::move(folder)), group_(++clients) {
    std::error_code failure;
    std::filesystem::create_directories(folder_ / "queue", failure);
    // Nobody else writes here (the data directory is locked): a temporary is a killed write's.
    removeBoardTemporaries(folder_);
    removeBoardTemporaries(folder_ / "queue");
    const Json players =
        Json::parse(readOwnFile(folder_ / "player.json", kLargestBoardFile).value_or(""), nullptr, false);
    if (players.is_object() && players.contains(urlText_) && players[urlText_].is_object()) {
        const Json& player = players[urlText_];
        if (player.value("key", Json()).is_string()) {
            key_ = player["key"];
            if (player.value("name", Json()).is_string()) status_.player = player["name"];
        } else if (player.value("joinToken", Json()).is_string() && player.value("name", Json()).is_string()) {
            // A join that never heard its answer (the game ended first): it goes on, with its
            // token, so that the board gives this player the place it may already have made.
            joinToken_ = player["joinToken"];
            joinTokenName_ = player["name"];
            joinName_ = joinTokenName_;
        }
    }
    status_.enabled = true;
    status_.url = urlText_;
    status_.queued = static_cast<int>(queuedFiles(folder_ / "queue").size());
    changed_ = true;
#ifndef __EMSCRIPTEN__
    thread_ = std::thread([this] { run(); });
#endif
}

namespace {

BoardUrl readOrNone(const std::string& text) {
    std::string why;
    return readBoardUrl(text, why).value_or(BoardUrl{});
}

}  // namespace

BoardClient::BoardClient(const std::string& url, std::filesystem::path folder)
    : BoardClient(readOrNone(url), std::move(folder)) {}

BoardClient::~BoardClient() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
#ifndef __EMSCRIPTEN__
        // An answer about to come is still taken; a board slower than that is not waited for.
        if (!idle_.wait_for(lock, kLongestQuit, [this] { return finished_; })) {
            lock.unlock();
            cancelBoardHttpRequests(group_);
        }
#endif
    }
#ifndef __EMSCRIPTEN__
    thread_.join();
#endif
    // What was handed over reaches the queue, even in the middle of a pass; the board hears of
    // it at the next start.
    for (const auto& snapshot : snapshots_) writeSnapshot(snapshot);
    snapshots_.clear();
}

void BoardClient::join(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        joinName_ = name;
    }
    wake_.notify_all();
}

void BoardClient::submit(Snapshot snapshot) {
    {
        std::lock_guard lock(mutex_);
        snapshots_.push_back(std::move(snapshot));
    }
    wake_.notify_all();
}

void BoardClient::waitForAnswers(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    retryAt_ = {};  // someone is waiting: try now rather than at the next retry
#ifdef __EMSCRIPTEN__
    // A page cannot wait: its answers come while the frames go on.
    (void)limit;
#else
    // One whole pass after this call: the one under way (if any) may have missed what was asked.
    const std::uint64_t after = passes_ + (busy_ ? 1 : 0);
    wake_.notify_all();
    idle_.wait_for(lock, limit, [&] { return stopping_ || (passes_ > after && !busy_ && snapshots_.empty()); });
#endif
}

std::optional<BoardStatus> BoardClient::takeStatus() {
    std::lock_guard lock(mutex_);
    if (!changed_) return std::nullopt;
    changed_ = false;
    BoardStatus status = status_;
    status.notices = std::move(notices_);
    notices_.clear();
    return status;
}

void BoardClient::tell(const std::string& line) {
    std::lock_guard lock(mutex_);
    notices_.push_back(line);
    changed_ = true;
}

std::optional<std::string> BoardClient::readOwnFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::string notice;
    auto bytes = readBoardFile(file, maxBytes, notice);
    if (!notice.empty()) tell(notice);
    return bytes;
}

void BoardClient::publish() {
    std::lock_guard lock(mutex_);
    status_.queued = static_cast<int>(queuedFiles(folder_ / "queue").size());
    changed_ = true;
}

void BoardClient::writeSnapshot(const Snapshot& snapshot) {
    std::string recording = readOwnFile(snapshot.recording, kLargestBoardRecording).value_or("");
    if (recording.size() > snapshot.bytes) recording.resize(static_cast<std::size_t>(snapshot.bytes));
    // Whole lines only: the writer's thread may have been in the middle of one (a save reaching
    // the disk) when the snapshot was taken.
    recording.resize(recording.rfind('\n') == std::string::npos ? 0 : recording.rfind('\n') + 1);
    if (recording.empty()) return;
    if (!snapshot.ended)
        recording += Json{{"end", true}, {"frame", snapshot.endFrame}, {"time", snapshot.endTime}}.dump() + "\n";
    const Json body = {
        {"game", NESTOVO_VERSION}, {"start", snapshot.start}, {"scores", snapshot.scores}, {"recording", recording}};
    char sequence[32];
    std::snprintf(sequence, sizeof sequence, "%012llu", static_cast<unsigned long long>(++sequence_));
    const auto queue = folder_ / "queue";
    const auto file = queue / (snapshot.session + "-" + sequence + ".json");
    if (!writeBoardFile(file, body.dump(-1, ' ', false, Json::error_handler_t::replace))) {
        tell("Cannot queue a score for the board in " + queue.string() + ": it waits in the recording");
        return;
    }
    if ((snapshot.ended || snapshot.done) && snapshot.recording.parent_path() == folder_ / "sessions") {
        // The queue holds all the board needs of the session now.
        std::error_code ignored;
        std::filesystem::remove(snapshot.recording, ignored);
        std::filesystem::remove(std::filesystem::path(snapshot.recording).replace_extension(".json"), ignored);
    }
    // The newest snapshot of a session holds all the older ones had.
    for (const auto& older : queuedFiles(queue))
        if (older != file && older.filename().string().starts_with(snapshot.session + "-")) {
            std::error_code ignored;
            std::filesystem::remove(older, ignored);
        }
}

std::string BoardClient::joinBody(const std::string& name) {
    if (joinToken_.empty() || joinTokenName_ != name) {
        // Kept before the first try: a join whose answer is lost, even with the game ended before
        // it came, is sent again with the same token and finds its own name, not a stranger's.
        joinToken_ = newJoinToken();
        joinTokenName_ = name;
        Json players =
            Json::parse(readOwnFile(folder_ / "player.json", kLargestBoardFile).value_or(""), nullptr, false);
        if (!players.is_object()) players = Json::object();
        players[urlText_] = {{"name", name}, {"joinToken", joinToken_}};
        writeBoardFile(folder_ / "player.json", players.dump());
    }
    return Json{{"name", name}, {"token", joinToken_}}.dump();
}

// Where the board cannot be reached, or is busy, the next try comes later and later; as late as
// the board asks, when it says (within the longest wait).
void BoardClient::waitLonger(int retryAfterSeconds) {
    const auto wait = retryAfterSeconds >= 0 ? std::clamp(std::chrono::seconds(retryAfterSeconds),
                                                          std::chrono::seconds(1), kLongestBackoff)
                                             : backoff_;
    retryAt_ = std::chrono::steady_clock::now() + wait;
    backoff_ = std::min(backoff_ * 2, kLongestBackoff);
}

void BoardClient::setAsideQueued(const std::filesystem::path& file, const std::string& why) {
    std::string reason;
    const auto aside = services::setAside(file, &reason);
    tell("A queued score for the board " + why + "; " +
         (aside ? "it is kept as " + aside->string() : "it cannot be set aside either (" + reason + ")"));
}

bool BoardClient::takeJoinAnswer(const std::string& name, const std::optional<Reply>& result) {
    const std::optional<BoardAnswer> answer =
        result ? std::optional<BoardAnswer>(readBoardAnswer(BoardRequest::Join, *result)) : std::nullopt;
    std::lock_guard guard(mutex_);
    status_.reachable = answer && answer->fromBoard;
    changed_ = true;
    const bool answered = answer && answer->kind != BoardAnswer::Kind::Later;
    status_.trouble = answer && !answer->fromBoard ? answer->message : std::string();
    if (!answered || answer->kind == BoardAnswer::Kind::SendAgain) {
        waitLonger(answer ? answer->retryAfterSeconds : -1);
        return false;
    }
    if (answer->kind == BoardAnswer::Kind::Done) {
        const JoinedPlayer joined = joinedPlayer(*answer);
        backoff_ = std::chrono::seconds(1);
        key_ = joined.key;
        status_.player = joined.name;
        std::string notice;
        Json players =
            Json::parse(readBoardFile(folder_ / "player.json", kLargestBoardFile, notice).value_or(""), nullptr, false);
        if (!notice.empty()) notices_.push_back(notice);
        if (!players.is_object()) players = Json::object();
        players[urlText_] = {{"name", status_.player}, {"key", key_}};  // the token is done with
        writeBoardFile(folder_ / "player.json", players.dump());
        joinToken_.clear();
        return true;
    }
    status_.lastRefusal = echoOf(*answer);
    if (!joinToken_.empty()) {
        // Refused for good (a name taken by someone else, a name the board does not take):
        // the join is not taken up again at the next launch.
        std::string notice;
        Json players =
            Json::parse(readBoardFile(folder_ / "player.json", kLargestBoardFile, notice).value_or(""), nullptr, false);
        if (!notice.empty()) notices_.push_back(notice);
        if (players.is_object() && players.contains(urlText_) && players[urlText_].is_object() &&
            !players[urlText_].contains("key")) {
            players.erase(urlText_);
            writeBoardFile(folder_ / "player.json", players.dump());
        }
        joinToken_.clear();
    }
    return true;
}

BoardClient::Delivery BoardClient::takeSubmissionAnswer(const std::filesystem::path& file,
                                                        const std::optional<Reply>& result) {
    const std::optional<BoardAnswer> answer =
        result ? std::optional<BoardAnswer>(readBoardAnswer(BoardRequest::Submission, *result)) : std::nullopt;
    bool removed = false;
    if (answer && (answer->kind == BoardAnswer::Kind::Done || answer->kind == BoardAnswer::Kind::Refused)) {
        std::error_code failure;
        removed = std::filesystem::remove(file, failure) && !failure;
    }
    if (answer && !removed && (answer->kind == BoardAnswer::Kind::Done || answer->kind == BoardAnswer::Kind::Refused))
        setAsideQueued(file, "was answered but cannot be removed from the queue");
    std::lock_guard guard(mutex_);
    status_.reachable = answer && answer->fromBoard;
    changed_ = true;
    status_.trouble = answer && !answer->fromBoard ? answer->message : std::string();
    if (!answer || answer->kind == BoardAnswer::Kind::Later) {
        // Offline, busy, failing, or something else in the board's place: the file stays.
        waitLonger(answer ? answer->retryAfterSeconds : -1);
        if (answer && answer->fromBoard) status_.trouble = "the board is busy or failing: " + echoOf(*answer);
        return Delivery::Later;
    }
    if (answer->kind == BoardAnswer::Kind::SendAgain) {
        // The board asks for it again at once: another submission of this player came first.
        backoff_ = std::chrono::seconds(1);
        waitLonger(answer->retryAfterSeconds);
        return Delivery::Later;
    }
    backoff_ = std::chrono::seconds(1);
    if (answer->kind == BoardAnswer::Kind::Done) return Delivery::Accepted;
    status_.lastRefusal = echoOf(*answer);  // refused for good: kept no longer
    return Delivery::Refused;
}

void BoardClient::takeStanding(const std::optional<Reply>& me, const std::optional<Reply>& top) {
    const std::optional<BoardAnswer> mine =
        me ? std::optional<BoardAnswer>(readBoardAnswer(BoardRequest::Me, *me)) : std::nullopt;
    const std::optional<BoardAnswer> best =
        top ? std::optional<BoardAnswer>(readBoardAnswer(BoardRequest::Top, *top)) : std::nullopt;
    std::lock_guard guard(mutex_);
    status_.reachable = mine && best && mine->fromBoard && best->fromBoard;
    changed_ = true;
    if (mine && mine->kind == BoardAnswer::Kind::Done) {
        const OwnStanding standing = ownStanding(*mine);
        if (standing.name) status_.player = *standing.name;
        status_.rank = standing.rank;
        status_.best = standing.best;
    }
    if (best && best->kind == BoardAnswer::Kind::Done) status_.top = topStandings(*best, 10);
}

#ifdef __EMSCRIPTEN__

void BoardClient::run() {}
bool BoardClient::sendQueue() { return false; }
void BoardClient::refreshStanding() {}

// A page's timers run late while its frames are slow, so an answer that came in time may only be
// taken after the timer that gives up on it: the page gives the board longer than a thread does.
// (A join given up on is sent again with its token, and gets its place all the same.)
constexpr int kPageTimeoutSeconds = 6 * BoardClient::kTimeoutSeconds;

// One step at a time, each frame: the answer of the request in flight when it has come, then the
// next request that is due (the join, the oldest queued submission, the standing after a
// submission was accepted), so the page's frames never wait for the board.
void BoardClient::pump() {
    const auto answerOf = [](const PageAnswer& answer) {
        if (answer.status == 0) return std::optional<Reply>();
        Reply reply;
        reply.status = answer.status;
        reply.body = answer.body;
        reply.typeKnown = false;
        return std::optional<Reply>(std::move(reply));
    };
    bool filesChanged = false;
    if (asked_ != Asked::Nothing) {
        const std::optional<PageAnswer> answer = takePageAnswer(fetch_);
        if (!answer) return;
        const Asked asked = asked_;
        asked_ = Asked::Nothing;
        switch (asked) {
            case Asked::Join:
                if (takeJoinAnswer(askedName_, answerOf(*answer)) && joinName_ == askedName_) joinName_.reset();
                filesChanged = true;
                break;
            case Asked::Submission:
                if (takeSubmissionAnswer(askedFile_, answerOf(*answer)) == Delivery::Accepted) standingDue_ = true;
                filesChanged = true;
                break;
            case Asked::Me:
                meAnswer_ = answerOf(*answer);
                asked_ = Asked::Top;
                fetch_ = startPageFetch(urlText_ + "/v1/top?count=10", "", "", kPageTimeoutSeconds);
                return;
            case Asked::Top:
                takeStanding(meAnswer_, answerOf(*answer));
                standingKnown_ = true;
                standingDue_ = false;
                break;
            case Asked::Nothing: break;
        }
        publish();
    }
    if (!snapshots_.empty()) {
        for (const auto& snapshot : snapshots_) writeSnapshot(snapshot);
        snapshots_.clear();
        filesChanged = true;
        publish();
    }
    if (filesChanged) keepPageFiles();

    const bool due = std::chrono::steady_clock::now() >= retryAt_;
    if (joinName_ && key_.empty()) {
        if (!due) return;
        asked_ = Asked::Join;
        askedName_ = *joinName_;
        fetch_ = startPageFetch(urlText_ + "/v1/players", "", joinBody(askedName_), kPageTimeoutSeconds);
        return;
    }
    if (key_.empty()) return;
    if (due) {
        for (const auto& queued : queuedFiles(folder_ / "queue")) {
            const std::optional<std::string> body = readOwnFile(queued, kLargestBoardRecording);
            if (!body || body->empty()) {
                if (body) setAsideQueued(queued, "is empty");
                continue;
            }
            // The board replays the recording before it answers: it may take a while.
            asked_ = Asked::Submission;
            askedFile_ = queued;
            fetch_ = startPageFetch(urlText_ + "/v1/submissions", key_, *body, 2 * kPageTimeoutSeconds);
            return;
        }
    }
    if (standingDue_ || !standingKnown_) {
        asked_ = Asked::Me;
        fetch_ = startPageFetch(urlText_ + "/v1/me", key_, "", kPageTimeoutSeconds);
    }
}

#else

void BoardClient::pump() {}

void BoardClient::run() {
    std::unique_lock lock(mutex_);
    bool standingKnown = false;
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::seconds(1), [&] {
            return stopping_ || !snapshots_.empty() ||
                   (std::chrono::steady_clock::now() >= retryAt_ &&
                    (joinName_ || (status_.queued > 0 && !key_.empty())));
        });
        if (stopping_) break;  // what it handed over reaches the queue as the client goes
        busy_ = true;
        std::deque<Snapshot> snapshots;
        snapshots.swap(snapshots_);
        const std::optional<std::string> joinName = joinName_;
        lock.unlock();

        for (const auto& snapshot : snapshots) writeSnapshot(snapshot);
        bool joinAnswered = !joinName || !key_.empty();
        if (joinName && key_.empty() && std::chrono::steady_clock::now() >= retryAt_)
            joinAnswered = takeJoinAnswer(
                *joinName, request(url_, group_, "/v1/players", "", joinBody(*joinName), kTimeoutSeconds));
        const bool due = !key_.empty() && std::chrono::steady_clock::now() >= retryAt_;
        const bool sent = due && sendQueue();
        if (!key_.empty() && (sent || !standingKnown)) {
            refreshStanding();
            standingKnown = true;
        }
        publish();

        lock.lock();
        if (joinAnswered && joinName_ == joinName) joinName_.reset();
        // A pass that delivered nothing waits a second at least before the next: whatever is
        // left (a file that can be neither sent nor removed) never makes the client spin.
        if (due && !sent && status_.queued > 0)
            retryAt_ = std::max(retryAt_, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        busy_ = false;
        ++passes_;
        idle_.notify_all();
    }
    finished_ = true;
    idle_.notify_all();
}

bool BoardClient::sendQueue() {
    bool sentAny = false;
    for (const auto& file : queuedFiles(folder_ / "queue")) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return sentAny;
        }
        const std::optional<std::string> body = readOwnFile(file, kLargestBoardRecording);
        if (!body || body->empty()) {
            // Never sent: an empty body would be no submission at all.
            if (body) setAsideQueued(file, "is empty");
            continue;
        }
        // The board replays the recording before it answers: it may take a while.
        switch (
            takeSubmissionAnswer(file, request(url_, group_, "/v1/submissions", key_, *body, kTimeoutSeconds * 6))) {
            case Delivery::Later: return sentAny;
            case Delivery::Accepted: sentAny = true; break;
            case Delivery::Refused: break;
        }
    }
    return sentAny;
}

void BoardClient::refreshStanding() {
    const auto me = request(url_, group_, "/v1/me", key_, "", kTimeoutSeconds);
    const auto top = request(url_, group_, "/v1/top?count=10", "", "", kTimeoutSeconds);
    takeStanding(me, top);
}

#endif

}  // namespace nestovo::app
