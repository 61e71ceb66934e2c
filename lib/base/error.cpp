/*
 * Builds Errors from other Errors, from lists of them and from errno values. A cause is held as a
 * shared constant, so copies of an Error share one chain, and a kind attached deep in it can still
 * be found from the outermost Error.
 */
#include "lib/base/error.h"

#include <cstring>

#include "lib/base/strings.h"

namespace quarx {
namespace {

void Flatten(const std::vector<Error>& errors, std::vector<Error>& flat) {
  for (const Error& error : errors) {
    // Own and not Find: an aggregate that has been wrapped carries a context in its message, which
    // taking it apart would lose.
    if (const auto* nested = error.Own<Aggregate>()) {
      Flatten(nested->errors, flat);
    } else {
      flat.push_back(error);
    }
  }
}

}  // namespace

Error Error::Wrap(std::string_view context) const {
  return Error("{}: {}", context, message_).CausedBy(*this);
}

Error Error::CausedBy(Error cause) && {
  cause_ = std::make_shared<const Error>(std::move(cause));
  return std::move(*this);
}

Error AggregateError(const std::vector<Error>& errors) {
  Aggregate aggregate;
  Flatten(errors, aggregate.errors);
  Strings messages;
  for (const Error& error : aggregate.errors) {
    // Repetitions are dropped from the text only; the attached Aggregate keeps each error.
    if (!Contains(messages, error.message())) messages.push_back(error.message());
  }
  Error error(messages.size() == 1 ? messages.front() : "[" + Join(messages, ", ") + "]");
  // A lone error keeps its kind.
  if (aggregate.errors.size() == 1) error = std::move(error).CausedBy(aggregate.errors.front());
  return std::move(error).With(std::move(aggregate));
}

void ThrowIfAny(const std::vector<Error>& errors) {
  if (!errors.empty()) throw AggregateError(errors);
}

Error SilentExitError(int status) { return Error("exit").With(SilentExit{status}); }

Error SystemError(std::string_view action, int code) {
  const std::string_view reason = std::strerror(code);
  return Error("{}: {}{}", action, ToLower(reason.substr(0, 1)), reason.substr(1)).With(SystemFailure{code});
}

}  // namespace quarx
