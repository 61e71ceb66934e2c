#include "src/util/command_line.h"

#include <fmt/core.h>

namespace quarx::util {
namespace {

std::string ToAdd(const Strings& withheld) {
  return fmt::format("the flag{} {}", withheld.size() == 1 ? "" : "s", Join(withheld, " and "));
}

}  // namespace

std::string CommandLine::Quoted(std::string_view mark) const {
  // Never a backtick in place of another mark: a shell would run what stands between two.
  for (const std::string_view candidate : {mark, std::string_view("\""), std::string_view("'")}) {
    if (Contains(text, candidate)) continue;
    const std::string quoted = fmt::format("{0}{1}{0}", candidate, text);
    if (withheld.empty()) return quoted;
    return fmt::format("{} with {} added", quoted, ToAdd(withheld));
  }
  return fmt::format("\n    {}\n", Line());
}

std::string CommandLine::Line() const {
  if (withheld.empty()) return text;
  return fmt::format("{}  # add {}", text, ToAdd(withheld));
}

CommandLine CommandFor(const kube::ConnectionFlags& connection, std::string_view words) {
  kube::ConnectionArguments arguments = kube::ArgumentsOf(connection);
  CommandLine line{.text = std::string(words), .withheld = std::move(arguments.withheld)};
  for (const std::string& word : arguments.words) line.text += " " + word;
  return line;
}

}  // namespace quarx::util
