#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace nestovo::board {

/// What an operator watches, counted as the board runs and shown as Prometheus text at GET
/// /metrics: requests by route and status (a refusal's status says its reason: 401 key, 409
/// state, 413 size, 422 replay, 429 limit, 503 the board's own trouble), replays and their CPU,
/// and the time the database took.
class BoardMetrics {
public:
    void request(const std::string& path, int status, double seconds);
    void replay(double cpuSeconds, bool boardFault);
    void database(double seconds);

    /// The text, with the gauges read now (replays waiting and running, connections open).
    std::string text(std::size_t replaysQueued, std::size_t replaysRunning, std::size_t connections) const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    double requestSeconds_ = 0.0;
    std::uint64_t replays_ = 0, replayFaults_ = 0;
    double replayCpuSeconds_ = 0.0;
    std::uint64_t databaseCalls_ = 0;
    double databaseSeconds_ = 0.0;
};

}  // namespace nestovo::board
