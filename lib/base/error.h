// The one exception type. It is a plain value: it can be copied, collected and rethrown without slicing.
//
// What sort of failure an error is, is told by its kind: a small struct attached where the failure arises
// (kube::Status, ChildExit, ...) and found again with Find<Kind>() however often the error was wrapped.
#pragma once

#include <any>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

namespace quarx {

class Error : public std::exception {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  template <class First, class... Rest>
  Error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest)
      : message_(fmt::vformat(format, fmt::make_format_args(first, rest...))) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const Error* cause() const { return cause_.get(); }

  // An error that reads "<context>: <this message>" and has this one as its cause.
  [[nodiscard]] Error Wrap(std::string_view context) const;

  template <class First, class... Rest>
  [[nodiscard]] Error Wrap(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) const {
    return Wrap(fmt::vformat(format, fmt::make_format_args(first, rest...)));
  }

  // For a message that quotes its cause in some other way: Error("read [{}]", cause).CausedBy(cause).
  [[nodiscard]] Error CausedBy(Error cause) &&;

  template <class Kind>
  [[nodiscard]] Error With(Kind kind) && {
    kind_ = std::move(kind);
    return std::move(*this);
  }

  // The kind of this very error, ignoring its causes.
  template <class Kind>
  const Kind* Own() const {
    return std::any_cast<Kind>(&kind_);
  }

  // The nearest such kind in the chain of causes.
  template <class Kind>
  const Kind* Find() const {
    for (const Error* error = this; error != nullptr; error = error->cause()) {
      if (const Kind* kind = error->Own<Kind>()) return kind;
    }
    return nullptr;
  }

  template <class Kind>
  bool Is() const {
    return Find<Kind>() != nullptr;
  }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
  std::any kind_;
};

// Gives what `action` gives, and wraps its Error with `context`.
template <class Action>
auto WithContext(std::string_view context, Action&& action) {
  try {
    return action();
  } catch (const Error& error) {
    throw error.Wrap(context);
  }
}

// Several failures reported together.
struct Aggregate {
  std::vector<Error> errors;
};

// The user has been told already: end with this status and print nothing.
struct SilentExit {
  int status = 1;
};

// A program that we ran, here or in a container, failed; its status becomes ours.
struct ChildExit {
  int status = 1;
};

// A signal cancelled the work.
struct Interrupted {
  int signal = 0;
};

// A system call failed with this errno.
struct SystemFailure {
  int code = 0;
};

// Reads as the one message, or as "[first, second]" without repetitions. Nested aggregates are flattened.
Error AggregateError(const std::vector<Error>& errors);

// Throws the aggregate of `errors` unless there are none.
void ThrowIfAny(const std::vector<Error>& errors);

Error SilentExitError(int status = 1);

// "<action>: <what errno says>", such as "open /etc/x: permission denied".
Error SystemError(std::string_view action, int code);

}  // namespace quarx

template <>
struct fmt::formatter<quarx::Error> {
  constexpr auto parse(format_parse_context& context) { return context.begin(); }
  auto format(const quarx::Error& error, format_context& context) const {
    return fmt::format_to(context.out(), "{}", error.message());
  }
};
