// Errors that commands tell apart by a type, and the bracketed way of quoting a cause.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "lib/base/error.h"
#include "lib/base/strings.h"

namespace quarx::util {

enum class ErrorType {
  // Stops a command that only warns of other failures.
  kFatal,
  // The preflight checks cannot run, which counts as passing them.
  kSkipPreflight,
  // Any other failure of the preflight checks.
  kPreflightCommon,
};

inline Error NewError(ErrorType type, std::string message) { return Error(std::move(message)).With(type); }

// Looks through wrapping.
inline bool IsTargetError(const Error& error, ErrorType type) {
  const ErrorType* found = error.Find<ErrorType>();
  return found != nullptr && *found == type;
}

// "<context>: [<error>]". Unlike Error::Wrap, it keeps only the text of the error, not its kind.
template <class... Args>
Error WrapError(const Error& error, fmt::format_string<Args...> context, Args&&... args) {
  return Error("{}: [{}]", fmt::format(context, std::forward<Args>(args)...), Trim(error.message()));
}

// For a step whose failure is reported while the work goes on. An interruption is thrown all the same.
template <class Step>
std::optional<Error> FailureOf(const Step& step) {
  try {
    step();
    return std::nullopt;
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw;
    return error;
  }
}

// For a step that the work can do without.
template <class Step>
void IgnoreFailure(const Step& step) {
  FailureOf(step);
}

}  // namespace quarx::util
