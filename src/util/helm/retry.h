#pragma once

#include <functional>

#include "lib/base/signals.h"

namespace quarx::util::helm {

// Repeats an attempt that failed for a passing reason, such as a refused connection, at most `retries` times.
// It pauses for one second, then two, then four.
void RetryTransient(int retries, const std::function<void()>& attempt,
                    const std::function<void(Duration)>& pause = Sleep);

}  // namespace quarx::util::helm
