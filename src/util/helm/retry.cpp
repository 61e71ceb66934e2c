/*
 * Runs the attempt in a loop until it succeeds, the retries are spent, or it fails for a reason
 * that IsTransient does not count as passing.
 */
#include "src/util/helm/retry.h"

#include <algorithm>

#include "lib/base/log.h"
#include "lib/helm/registry.h"
#include "lib/net/http.h"

namespace quarx::util::helm {
namespace {

bool IsTransient(const Error& error) {
  // An aggregate is passing only if all its errors are, since one lasting error would fail the
  // next attempt too.
  if (const auto* aggregate = error.Find<Aggregate>()) {
    return std::ranges::all_of(aggregate->errors, IsTransient);
  }
  if (const auto* refusal = error.Find<quarx::helm::RegistryRefusal>()) {
    return refusal->status != 401 && refusal->status != 403 && refusal->status != 404;
  }
  const auto* failure = error.Find<net::ConnectionFailure>();
  return failure != nullptr && failure->cause != net::ConnectionFailure::Cause::kOther;
}

}  // namespace

void RetryTransient(int retries, const std::function<void()>& attempt,
                    const std::function<void(Duration)>& pause) {
  Duration delay = std::chrono::seconds(1);
  for (int retry = 1;; ++retry, delay *= 2) {
    try {
      attempt();
      return;
    } catch (const Error& error) {
      // With retries = 3 the attempt runs at most four times: the fourth failure has retry = 4 and
      // is thrown on as it is, with no pause after it.
      if (retry > retries || !IsTransient(error)) throw;
      log::Warning("Failed, retrying in {} ... ({}/{}). Error: {}", FormatDuration(delay), retry, retries,
                   error);
    }
    pause(delay);
  }
}

}  // namespace quarx::util::helm
