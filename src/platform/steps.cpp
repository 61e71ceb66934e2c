#include "src/platform/steps.h"

#include "lib/base/signals.h"
#include "lib/kube/status.h"
#include "src/spinner/spinner.h"
#include "src/util/lookups.h"

namespace quarx::platform {
namespace {

constexpr std::chrono::seconds kPollInterval{5};

}  // namespace

std::string SpinnerMsg(std::string_view text) { return fmt::format("{:<50}", text); }

void RunStep(std::ostream& out, std::string_view message, const std::function<void()>& action) {
  spinner::Spinner spinner(out, SpinnerMsg(message));
  const SignalGuard cancellation(OnSignal::kCancel);
  action();
  ThrowIfCancelled();
  spinner.Success();
}

void WaitFor(std::string_view what, Duration timeout, const std::function<bool()>& done) {
  if (!PollUntil(kPollInterval, timeout, done)) throw Error("timed out waiting for {}", what);
}

void IgnoreNotFound(const std::function<void()>& request) {
  try {
    request();
  } catch (const Error& error) {
    if (!kube::IsNotFound(error)) throw;
  }
}

void Attempt(std::vector<Error>& errors, const std::function<void()>& step) {
  try {
    step();
  } catch (const Error& error) {
    util::AppendErrIgnoreNotFound(errors, error);
  }
}

}  // namespace quarx::platform
