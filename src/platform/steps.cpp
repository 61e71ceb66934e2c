#include "src/platform/steps.h"

#include "lib/base/signals.h"
#include "lib/base/strings.h"
#include "src/spinner/spinner.h"

namespace quarx::platform {
namespace {

constexpr std::chrono::seconds kPollInterval{5};

}  // namespace

void RunStep(std::ostream& out, std::string_view message, const std::function<void()>& action) {
  spinner::Spinner spinner(out, spinner::SpinnerMsg(ShownText(message)));
  const SignalGuard cancellation(OnSignal::kCancel);
  action();
  // What the action did is done, even when a signal has come meanwhile.
  spinner.Success();
  ThrowIfCancelled();
}

void WaitFor(std::string_view what, Duration timeout, const std::function<bool()>& done) {
  if (!PollUntil(kPollInterval, timeout, done)) throw Error("timed out waiting for {}", what);
}

}  // namespace quarx::platform
