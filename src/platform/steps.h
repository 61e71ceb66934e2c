// The steps and waits of which installing, upgrading and uninstalling consist.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

#include "lib/base/time.h"

namespace quarx::platform {

// Runs `action` under a spinner. A signal cancels it, so that it fails with an error of the kind Interrupted;
// an action that ends all the same is drawn as done before that error is thrown.
void RunStep(std::ostream& out, std::string_view message, const std::function<void()>& action);

// Asks `done` at once and then every five seconds. Throws "timed out waiting for <what>".
void WaitFor(std::string_view what, Duration timeout, const std::function<bool()>& done);

}  // namespace quarx::platform
