// The steps and waits of which installing, upgrading and uninstalling consist.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/base/time.h"

namespace quarx::platform {

// Padded, so that the "OK" and "FAIL" of all steps stand in one column.
std::string SpinnerMsg(std::string_view text);

// Runs `action` under a spinner. A signal cancels it, so that it fails with an error of the kind Interrupted.
void RunStep(std::ostream& out, std::string_view message, const std::function<void()>& action);

// Asks `done` at once and then every five seconds. Throws "timed out waiting for <what>".
void WaitFor(std::string_view what, Duration timeout, const std::function<bool()>& done);

// For a request whose object, or whose whole kind, need not exist.
void IgnoreNotFound(const std::function<void()>& request);

// For a survey that goes on past a failure. What is not found is none.
void Attempt(std::vector<Error>& errors, const std::function<void()>& step);

}  // namespace quarx::platform
