#include "board/RateLimiter.h"

#include <algorithm>
#include <iterator>

namespace nestovo::board {

bool RateLimiter::allow(const std::string& caller, Clock::time_point now) { return use(caller, now, true); }

bool RateLimiter::available(const std::string& caller, Clock::time_point now) { return use(caller, now, false); }

bool RateLimiter::use(const std::string& caller, Clock::time_point now, bool take) {
    std::lock_guard lock(mutex_);
    const auto refill = [&](Bucket& bucket) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.updated).count();
        bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, minutes) * perMinute_);
        bucket.updated = now;
    };
    if (buckets_.size() > kPruneAbove) {
        for (auto at = buckets_.begin(); at != buckets_.end();) {
            refill(at->second);
            at = at->second.tokens >= burst_ ? buckets_.erase(at) : std::next(at);
        }
    }
    auto [at, fresh] = buckets_.try_emplace(caller, Bucket{burst_, now});
    if (!fresh) refill(at->second);
    if (at->second.tokens < 1.0) return false;
    if (take) at->second.tokens -= 1.0;
    return true;
}

}  // namespace nestovo::board
