#include "app/board/BoardClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include "app/board/PageFetch.h"
#else
#include "app/board/BoardHttp.h"
#endif

namespace nestovo::app {

namespace {

using Json = nlohmann::json;

constexpr std::chrono::seconds kLongestBackoff{300};

std::string readFile(const std::filesystem::path& file, std::uintmax_t limit = static_cast<std::uintmax_t>(-1)) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (!in) return bytes;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    if (bytes.size() > limit) bytes.resize(static_cast<std::size_t>(limit));
    return bytes;
}

// Written whole or not at all, readable by the player alone (the key is a secret).
bool writePrivately(const std::filesystem::path& file, const std::string& bytes) {
    const auto temporary = file.string() + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    std::error_code failure;
    if (ok) std::filesystem::rename(temporary, file, failure);
    return ok && !failure;
}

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

std::vector<std::filesystem::path> queuedFiles(const std::filesystem::path& queue) {
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(queue, failure))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

#ifndef __EMSCRIPTEN__
// One request to the board; nothing when it could not be reached. `body` empty: a GET.
std::optional<BoardClient::Reply> request(const std::string& url, const std::string& path, const std::string& key,
                                          const std::string& body, int timeoutSeconds) {
    auto reply = boardHttpRequest(url, path, key, body, BoardClient::kTimeoutSeconds, timeoutSeconds);
    if (!reply) return std::nullopt;
    return BoardClient::Reply{reply->status, std::move(reply->body)};
}
#endif

std::string errorOf(int status, const std::string& answer) {
    const Json body = Json::parse(answer, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"];
    return "status " + std::to_string(status);
}

}  // namespace

BoardClient::BoardClient(std::string url, std::filesystem::path folder)
    : url_(std::move(url)), folder_(std::move(folder)) {
    std::error_code failure;
    std::filesystem::create_directories(folder_ / "queue", failure);
    const Json players = Json::parse(readFile(folder_ / "player.json"), nullptr, false);
    if (players.is_object() && players.contains(url_) && players[url_].is_object()) {
        const Json& player = players[url_];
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
    status_.url = url_;
    status_.queued = static_cast<int>(queuedFiles(folder_ / "queue").size());
    changed_ = true;
#ifndef __EMSCRIPTEN__
    thread_ = std::thread([this] { run(); });
#endif
}

BoardClient::~BoardClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
#ifdef __EMSCRIPTEN__
    // What was handed over reaches the queue; the board hears of it at the next start.
    for (const auto& snapshot : snapshots_) writeSnapshot(snapshot);
    snapshots_.clear();
#else
    thread_.join();  // an answer in flight ends within kTimeoutSeconds
#endif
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
    return status_;
}

void BoardClient::publish() {
    std::lock_guard lock(mutex_);
    status_.queued = static_cast<int>(queuedFiles(folder_ / "queue").size());
    changed_ = true;
}

void BoardClient::writeSnapshot(const Snapshot& snapshot) {
    std::string recording = readFile(snapshot.recording, snapshot.bytes);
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
    if (!writePrivately(file, body.dump(-1, ' ', false, Json::error_handler_t::replace))) return;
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
        Json players = Json::parse(readFile(folder_ / "player.json"), nullptr, false);
        if (!players.is_object()) players = Json::object();
        players[url_] = {{"name", name}, {"joinToken", joinToken_}};
        writePrivately(folder_ / "player.json", players.dump());
    }
    return Json{{"name", name}, {"token", joinToken_}}.dump();
}

// Where the board cannot be reached, or is busy, the next try comes later and later.
void BoardClient::waitLonger() {
    retryAt_ = std::chrono::steady_clock::now() + backoff_;
    backoff_ = std::min(backoff_ * 2, kLongestBackoff);
}

bool BoardClient::takeJoinAnswer(const std::string& name, const std::optional<Reply>& result) {
    std::lock_guard guard(mutex_);
    status_.reachable = static_cast<bool>(result);
    const bool answered = result && result->status != 429 && result->status < 500;
    if (!answered) waitLonger();
    if (result && result->status == 201) {
        const Json body = Json::parse(result->body, nullptr, false);
        if (body.is_object() && body.value("key", Json()).is_string()) {
            key_ = body["key"];
            status_.player = body.value("name", name);
            Json players = Json::parse(readFile(folder_ / "player.json"), nullptr, false);
            if (!players.is_object()) players = Json::object();
            players[url_] = {{"name", status_.player}, {"key", key_}};  // the token is done with
            writePrivately(folder_ / "player.json", players.dump());
            joinToken_.clear();
        }
    } else if (result) {
        status_.lastRefusal = errorOf(result->status, result->body);
        if (answered && !joinToken_.empty()) {
            // Refused for good (a name taken by someone else, a name the board does not take):
            // the join is not taken up again at the next launch.
            Json players = Json::parse(readFile(folder_ / "player.json"), nullptr, false);
            if (players.is_object() && players.contains(url_) && players[url_].is_object() &&
                !players[url_].contains("key")) {
                players.erase(url_);
                writePrivately(folder_ / "player.json", players.dump());
            }
            joinToken_.clear();
        }
    }
    changed_ = true;
    return answered;
}

BoardClient::Delivery BoardClient::takeSubmissionAnswer(const std::filesystem::path& file,
                                                        const std::optional<Reply>& result) {
    std::lock_guard guard(mutex_);
    status_.reachable = static_cast<bool>(result);
    changed_ = true;
    if (!result || result->status == 429 || result->status >= 500) {
        // Offline or busy: the file stays.
        waitLonger();
        if (result) status_.lastRefusal = errorOf(result->status, result->body);
        return Delivery::Later;
    }
    backoff_ = std::chrono::seconds(1);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (result->status == 200) return Delivery::Accepted;
    status_.lastRefusal = errorOf(result->status, result->body);  // refused for good: kept no longer
    return Delivery::Refused;
}

void BoardClient::takeStanding(const std::optional<Reply>& me, const std::optional<Reply>& top) {
    std::lock_guard guard(mutex_);
    status_.reachable = me.has_value() && top.has_value();
    changed_ = true;
    if (me && me->status == 200) {
        const Json body = Json::parse(me->body, nullptr, false);
        if (body.is_object()) {
            status_.player = body.value("name", status_.player);
            status_.rank =
                body.value("rank", Json()).is_number_integer() ? std::optional<long long>(body["rank"]) : std::nullopt;
            status_.best =
                body.value("best", Json()).is_number_integer() ? std::optional<long long>(body["best"]) : std::nullopt;
        }
    }
    if (top && top->status == 200) {
        const Json body = Json::parse(top->body, nullptr, false);
        if (body.is_object() && body.value("top", Json()).is_array()) {
            status_.top.clear();
            for (const auto& line : body["top"])
                if (line.is_object() && line.value("rank", Json()).is_number_integer() &&
                    line.value("name", Json()).is_string() && line.value("score", Json()).is_number_integer())
                    status_.top.push_back({line["rank"], line["name"], line["score"]});
        }
    }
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
        return answer.status == 0 ? std::optional<Reply>() : std::optional<Reply>(Reply{answer.status, answer.body});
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
                fetch_ = startPageFetch(url_ + "/v1/top?count=10", "", "", kPageTimeoutSeconds);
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
        fetch_ = startPageFetch(url_ + "/v1/players", "", joinBody(askedName_), kPageTimeoutSeconds);
        return;
    }
    if (key_.empty()) return;
    if (due) {
        const auto queued = queuedFiles(folder_ / "queue");
        if (!queued.empty()) {
            // The board replays the recording before it answers: it may take a while.
            asked_ = Asked::Submission;
            askedFile_ = queued.front();
            fetch_ = startPageFetch(url_ + "/v1/submissions", key_, readFile(askedFile_), 2 * kPageTimeoutSeconds);
            return;
        }
    }
    if (standingDue_ || !standingKnown_) {
        asked_ = Asked::Me;
        fetch_ = startPageFetch(url_ + "/v1/me", key_, "", kPageTimeoutSeconds);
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
        if (stopping_) {
            // The game is ending: what it handed over reaches the queue, the board hears of it later.
            std::deque<Snapshot> last;
            last.swap(snapshots_);
            lock.unlock();
            for (const auto& snapshot : last) writeSnapshot(snapshot);
            break;
        }
        busy_ = true;
        std::deque<Snapshot> snapshots;
        snapshots.swap(snapshots_);
        const std::optional<std::string> joinName = joinName_;
        lock.unlock();

        for (const auto& snapshot : snapshots) writeSnapshot(snapshot);
        bool joinAnswered = !joinName || !key_.empty();
        if (joinName && key_.empty() && std::chrono::steady_clock::now() >= retryAt_)
            joinAnswered =
                takeJoinAnswer(*joinName, request(url_, "/v1/players", "", joinBody(*joinName), kTimeoutSeconds));
        const bool sent = !key_.empty() && std::chrono::steady_clock::now() >= retryAt_ && sendQueue();
        if (!key_.empty() && (sent || !standingKnown)) {
            refreshStanding();
            standingKnown = true;
        }
        publish();

        lock.lock();
        if (joinAnswered && joinName_ == joinName) joinName_.reset();
        busy_ = false;
        ++passes_;
        idle_.notify_all();
    }
}

bool BoardClient::sendQueue() {
    bool sentAny = false;
    for (const auto& file : queuedFiles(folder_ / "queue")) {
        // The board replays the recording before it answers: it may take a while.
        switch (
            takeSubmissionAnswer(file, request(url_, "/v1/submissions", key_, readFile(file), kTimeoutSeconds * 6))) {
            case Delivery::Later: return sentAny;
            case Delivery::Accepted: sentAny = true; break;
            case Delivery::Refused: break;
        }
    }
    return sentAny;
}

void BoardClient::refreshStanding() {
    const auto me = request(url_, "/v1/me", key_, "", kTimeoutSeconds);
    const auto top = request(url_, "/v1/top?count=10", "", "", kTimeoutSeconds);
    takeStanding(me, top);
}

#endif

}  // namespace nestovo::app
