#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "lib/base/time.h"

namespace quarx::client {

struct RateLimit {
  // Requests per second; zero or less is no limit.
  double qps = 0;
  // How many may be sent at once after a pause.
  int burst = 0;
};

// A token bucket that is full at the start. Several threads may use one at once.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // Throws when there is a rate but no burst.
  explicit RateLimiter(const RateLimit& limit);

  // Takes a token, on credit if need be, and gives how long after `now` it may be used.
  Duration Reserve(Clock::time_point now);

  // Returns when one more request may be sent. Throws when the work is cancelled meanwhile.
  void Wait();

 private:
  RateLimit limit_;
  std::mutex mutex_;
  double tokens_;
  std::optional<Clock::time_point> refilled_;
};

}  // namespace quarx::client
