#include "board/BoardMetrics.h"

#include <cstdio>

namespace nestovo::board {

namespace {

// The routes the board has; anything else is counted as "other", so that probing for paths
// cannot grow the table.
std::string knownPath(const std::string& path) {
    for (const char* known :
         {"/v1/version", "/v1/health", "/v1/players", "/v1/me", "/v1/top", "/v1/submissions", "/metrics"})
        if (path == known) return path;
    return "other";
}

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

}  // namespace

void BoardMetrics::request(const std::string& path, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{knownPath(path), status}];
    requestSeconds_ += seconds;
}

void BoardMetrics::replay(double cpuSeconds, bool boardFault) {
    std::lock_guard lock(mutex_);
    ++replays_;
    if (boardFault) ++replayFaults_;
    replayCpuSeconds_ += cpuSeconds;
}

void BoardMetrics::database(double seconds) {
    std::lock_guard lock(mutex_);
    ++databaseCalls_;
    databaseSeconds_ += seconds;
}

std::string BoardMetrics::text(std::size_t replaysQueued, std::size_t replaysRunning, std::size_t connections) const {
    std::lock_guard lock(mutex_);
    std::string out;
    const auto one = [&](const char* name, const char* type, const char* help, const std::string& value) {
        out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
               value + "\n";
    };
    out += "# HELP nestovo_board_requests_total Requests answered, by route and status.\n";
    out += "# TYPE nestovo_board_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out += "nestovo_board_requests_total{path=\"" + key.first + "\",status=\"" + std::to_string(key.second) +
               "\"} " + std::to_string(count) + "\n";
    one("nestovo_board_request_seconds_total", "counter", "Time spent answering requests.", number(requestSeconds_));
    one("nestovo_board_replays_queued", "gauge", "Replays waiting for a worker.", std::to_string(replaysQueued));
    one("nestovo_board_replays_running", "gauge", "Replays running.", std::to_string(replaysRunning));
    one("nestovo_board_replays_total", "counter", "Replays finished.", std::to_string(replays_));
    one("nestovo_board_replay_faults_total", "counter", "Replays that failed on the board's side.",
        std::to_string(replayFaults_));
    one("nestovo_board_replay_cpu_seconds_total", "counter", "CPU the replays took.", number(replayCpuSeconds_));
    one("nestovo_board_database_calls_total", "counter", "Calls to the database.", std::to_string(databaseCalls_));
    one("nestovo_board_database_seconds_total", "counter", "Time the database calls took, waiting included.",
        number(databaseSeconds_));
    one("nestovo_board_connections", "gauge", "Connections open.", std::to_string(connections));
    return out;
}

}  // namespace nestovo::board
