#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace nestovo::board {

/// A token bucket per caller (a player's key hash, or an address for registrations): `perMinute`
/// requests a minute on average, `burst` at once. Kept in the process's memory: with several
/// board processes each one limits on its own, so a caller gets at most that many times the rate.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perMinute, double burst) : perMinute_(perMinute), burst_(burst) {}

    /// Takes one request's token; false when the caller has none left.
    bool allow(const std::string& caller, Clock::time_point now = Clock::now());
    /// Whether the caller has a token, taking none: for requests that count only once they
    /// succeed (`allow` then takes it).
    bool available(const std::string& caller, Clock::time_point now = Clock::now());

private:
    bool use(const std::string& caller, Clock::time_point now, bool take);

    struct Bucket {
        double tokens = 0.0;
        Clock::time_point updated;
    };
    // Callers idle long enough to have a full bucket again are forgotten, so the map stays small.
    static constexpr std::size_t kPruneAbove = 100000;

    double perMinute_;
    double burst_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
};

}  // namespace nestovo::board
