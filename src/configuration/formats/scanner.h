#pragma once

#include <algorithm>
#include <string_view>

#include "lib/base/error.h"

namespace quarx::configuration::formats {

// A place in a text, for the readers that are written by hand. The text holds no NUL, so that stands for its
// end.
class Scanner {
 public:
  static constexpr std::string_view kBlanks = " \t\f\r";

  Scanner(std::string_view format, std::string_view text) : format_(format), text_(text), rest_(text) {}

  bool AtEnd() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }
  char Peek() const { return AtEnd() ? '\0' : rest_.front(); }
  bool AtAnyOf(std::string_view characters) const { return characters.find(Peek()) != kNowhere; }

  std::string_view Take(size_t count) {
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    return taken;
  }

  std::string_view TakeWhile(std::string_view characters) {
    return Take(rest_.find_first_not_of(characters));
  }
  std::string_view TakeUntil(std::string_view characters) { return Take(rest_.find_first_of(characters)); }

  // Leaves the line feed, so that a complaint about the line names it.
  std::string_view TakeRestOfLine() { return TakeUntil("\n"); }

  // What stands before `closer`, which is consumed too. Throws when it never comes.
  std::string_view TakeThrough(std::string_view closer) {
    const size_t length = rest_.find(closer);
    if (length == kNowhere) throw Malformed(fmt::format("missing the closing {}", closer));
    return Take(length + closer.size()).substr(0, length);
  }

  bool Consume(std::string_view prefix) {
    if (!rest_.starts_with(prefix)) return false;
    Take(prefix.size());
    return true;
  }

  // "ini: line 3: <complaint>". It never quotes the line, which may hold a password.
  Error Malformed(std::string_view complaint) const {
    const auto line = std::ranges::count(text_.substr(0, text_.size() - rest_.size()), '\n') + 1;
    return Error("{}: line {}: {}", format_, line, complaint);
  }

 private:
  static constexpr size_t kNowhere = std::string_view::npos;

  std::string_view format_;
  std::string_view text_;
  std::string_view rest_;
};

}  // namespace quarx::configuration::formats
