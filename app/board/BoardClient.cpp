#include "app/board/BoardClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#ifndef __EMSCRIPTEN__
#include <httplib.h>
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

std::vector<std::filesystem::path> queuedFiles(const std::filesystem::path& queue) {
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(queue, failure))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct Reply {
    int status = 0;
    std::string body;
};

// One request to the board; nothing when it could not be reached. `body` empty: a GET.
std::optional<Reply> request(const std::string& url, const std::string& path, const std::string& key,
                             const std::string& body, int timeoutSeconds) {
#ifdef __EMSCRIPTEN__
    // The page has no client for the board yet: the queue waits.
    return std::nullopt;
#else
    httplib::Client http(url);
    http.set_connection_timeout(BoardClient::kTimeoutSeconds, 0);
    http.set_read_timeout(timeoutSeconds, 0);
    httplib::Headers headers;
    if (!key.empty()) headers.emplace("Authorization", "Bearer " + key);
    const auto result = body.empty() ? http.Get(path, headers) : http.Post(path, headers, body, "application/json");
    if (!result) return std::nullopt;
    return Reply{result->status, result->body};
#endif
}

std::string errorOf(const std::optional<Reply>& result) {
    const Json body = Json::parse(result->body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"];
    return "status " + std::to_string(result->status);
}

}  // namespace

BoardClient::BoardClient(std::string url, std::filesystem::path folder) : url_(std::move(url)), folder_(std::move(folder)) {
    std::error_code failure;
    std::filesystem::create_directories(folder_ / "queue", failure);
    const Json players = Json::parse(readFile(folder_ / "player.json"), nullptr, false);
    if (players.is_object() && players.contains(url_) && players[url_].is_object()) {
        const Json& player = players[url_];
        if (player.value("key", Json()).is_string()) key_ = player["key"];
        if (player.value("name", Json()).is_string()) status_.player = player["name"];
    }
    status_.enabled = true;
    status_.url = url_;
    status_.queued = static_cast<int>(queuedFiles(folder_ / "queue").size());
    changed_ = true;
    thread_ = std::thread([this] { run(); });
}

BoardClient::~BoardClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();  // an answer in flight ends within kTimeoutSeconds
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
    // One whole pass after this call: the one under way (if any) may have missed what was asked.
    const std::uint64_t after = passes_ + (busy_ ? 1 : 0);
    retryAt_ = {};  // someone is waiting: try now rather than at the next retry
    wake_.notify_all();
    idle_.wait_for(lock, limit, [&] { return stopping_ || (passes_ > after && !busy_ && snapshots_.empty()); });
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

void BoardClient::run() {
    std::unique_lock lock(mutex_);
    bool standingKnown = false;
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::seconds(1), [&] {
            return stopping_ || !snapshots_.empty() ||
                   (std::chrono::steady_clock::now() >= retryAt_ && (joinName_ || (status_.queued > 0 && !key_.empty())));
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
        if (joinName && key_.empty() && std::chrono::steady_clock::now() >= retryAt_) {
            const auto result = request(url_, "/v1/players", "", Json{{"name", *joinName}}.dump(), kTimeoutSeconds);
            std::lock_guard guard(mutex_);
            status_.reachable = static_cast<bool>(result);
            joinAnswered = result && result->status != 429 && result->status < 500;
            if (!joinAnswered) {
                retryAt_ = std::chrono::steady_clock::now() + backoff_;
                backoff_ = std::min(backoff_ * 2, kLongestBackoff);
            }
            if (result && result->status == 201) {
                const Json body = Json::parse(result->body, nullptr, false);
                if (body.is_object() && body.value("key", Json()).is_string()) {
                    key_ = body["key"];
                    status_.player = body.value("name", *joinName);
                    Json players = Json::parse(readFile(folder_ / "player.json"), nullptr, false);
                    if (!players.is_object()) players = Json::object();
                    players[url_] = {{"name", status_.player}, {"key", key_}};
                    writePrivately(folder_ / "player.json", players.dump());
                }
            } else if (result) {
                status_.lastRefusal = errorOf(result);
            }
            changed_ = true;
        }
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

void BoardClient::writeSnapshot(const Snapshot& snapshot) {
    std::string recording = readFile(snapshot.recording, snapshot.bytes);
    if (recording.empty()) return;
    if (!snapshot.ended) {
        if (recording.back() != '\n') recording.push_back('\n');
        recording += Json{{"end", true}, {"frame", snapshot.endFrame}, {"time", snapshot.endTime}}.dump() + "\n";
    }
    const Json body = {{"game", NESTOVO_VERSION},
                       {"start", snapshot.start},
                       {"scores", snapshot.scores},
                       {"recording", recording}};
    char sequence[32];
    std::snprintf(sequence, sizeof sequence, "%012llu", static_cast<unsigned long long>(++sequence_));
    const auto queue = folder_ / "queue";
    const auto file = queue / (snapshot.session + "-" + sequence + ".json");
    if (!writePrivately(file, body.dump(-1, ' ', false, Json::error_handler_t::replace))) return;
    if (snapshot.ended && snapshot.recording.parent_path() == folder_ / "sessions") {
        std::error_code ignored;
        std::filesystem::remove(snapshot.recording, ignored);  // the queue holds it whole now
    }
    // The newest snapshot of a session holds all the older ones had.
    for (const auto& older : queuedFiles(queue))
        if (older != file && older.filename().string().starts_with(snapshot.session + "-")) {
            std::error_code ignored;
            std::filesystem::remove(older, ignored);
        }
}

bool BoardClient::sendQueue() {
    bool sentAny = false;
    for (const auto& file : queuedFiles(folder_ / "queue")) {
        // The board replays the recording before it answers: it may take a while.
        const auto result = request(url_, "/v1/submissions", key_, readFile(file), kTimeoutSeconds * 6);
        std::lock_guard guard(mutex_);
        status_.reachable = static_cast<bool>(result);
        changed_ = true;
        if (!result || result->status == 429 || result->status >= 500) {
            // Offline or busy: the file stays, and the next try comes later and later.
            retryAt_ = std::chrono::steady_clock::now() + backoff_;
            backoff_ = std::min(backoff_ * 2, kLongestBackoff);
            if (result) status_.lastRefusal = errorOf(result);
            return sentAny;
        }
        backoff_ = std::chrono::seconds(1);
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        if (result->status == 200)
            sentAny = true;
        else
            status_.lastRefusal = errorOf(result);  // refused for good: kept no longer
    }
    return sentAny;
}

void BoardClient::refreshStanding() {
    const auto me = request(url_, "/v1/me", key_, "", kTimeoutSeconds);
    const auto top = request(url_, "/v1/top?count=10", "", "", kTimeoutSeconds);
    std::lock_guard guard(mutex_);
    status_.reachable = me.has_value() && top.has_value();
    changed_ = true;
    if (me && me->status == 200) {
        const Json body = Json::parse(me->body, nullptr, false);
        if (body.is_object()) {
            status_.player = body.value("name", status_.player);
            status_.rank = body.value("rank", Json()).is_number_integer() ? std::optional<long long>(body["rank"]) : std::nullopt;
            status_.best = body.value("best", Json()).is_number_integer() ? std::optional<long long>(body["best"]) : std::nullopt;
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

}  // namespace nestovo::app
