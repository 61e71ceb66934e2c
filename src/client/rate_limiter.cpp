/*
 * Spaces out requests with a token bucket: Reserve does the arithmetic under the lock, and Wait
 * sleeps after the lock is released, so that other threads can reserve meanwhile.
 */
#include "src/client/rate_limiter.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/signals.h"

namespace quarx::client {

RateLimiter::RateLimiter(const RateLimit& limit) : limit_(limit), tokens_(limit.burst) {
  if (limit.qps > 0 && limit.burst <= 0) {
    throw Error(
        "burst is required to be greater than 0 when RateLimiter is not set and QPS is set to greater than "
        "0");
  }
}

Duration RateLimiter::Reserve(Clock::time_point now) {
  using Seconds = std::chrono::duration<double>;
  if (limit_.qps <= 0) return {};
  const std::lock_guard lock(mutex_);
  const Clock::time_point before = refilled_.value_or(now);
  // Another thread may have read the clock later and still come first.
  refilled_ = std::max(before, now);
  // The balance may go below zero, which queues the callers. With qps 2 and burst 1, three calls
  // at the same instant leave 0, -1 and -2 tokens and wait 0, 0.5 and 1 s.
  tokens_ = std::min<double>(tokens_ + Seconds(*refilled_ - before).count() * limit_.qps, limit_.burst) - 1;
  return std::chrono::round<Duration>(Seconds(std::max(-tokens_, 0.0) / limit_.qps));
}

void RateLimiter::Wait() {
  if (const Duration delay = Reserve(Clock::now()); delay > Duration::zero()) Sleep(delay);
}

}  // namespace quarx::client
