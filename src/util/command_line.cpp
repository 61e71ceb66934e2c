/*
 * Builds commands for the user to run, and keeps secrets out of them. GivenFlags collects the
 * flags that were given, CommandFor appends them and the connection's flags to the command's
 * words, and Quoted or Line renders the result. A value that must not be shown leaves just the
 * name of its flag in `withheld`, which travels beside the text and ends as a note to the user.
 */
#include "src/util/command_line.h"

#include <algorithm>
#include <iterator>

#include <fmt/core.h>

namespace quarx::util {
namespace {

// One name gives "the flag --token", two give "the flags --token and --set".
std::string ToAdd(const Strings& withheld) {
  return fmt::format("the flag{} {}", withheld.size() == 1 ? "" : "s", Join(withheld, " and "));
}

// "--name=value" with the value quoted, as the connection flags are.
std::string QuotedWord(std::string_view word) {
  const auto parts = Cut(word, "=");
  return parts ? fmt::format("{}={}", parts->first, ShellWord(parts->second)) : std::string(word);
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

FlagWords GivenFlags(const cli::FlagSet& flags, const ItemAgain& again) {
  FlagWords given;
  for (const cli::Flag* flag : flags.All()) {
    if (!flag->given()) continue;
    bool withheld = false;
    for (const std::string& item : flag->items()) {
      // Sensitivity is tested first, so `again` is not handed the items of a sensitive flag.
      // Without an `again`, an item stands as it was given.
      const std::optional<std::string> shown = flag->sensitive() ? std::nullopt
                                               : again           ? again(*flag, item)
                                                                 : item;
      if (shown) {
        given.words.push_back(QuotedWord(flag->WordFor(*shown)));
      } else {
        withheld = true;
      }
    }
    // Named once per flag, however many items were withheld. If one of two "--set" items may be
    // shown, the flag appears in both lists.
    if (withheld) given.withheld.push_back("--" + flag->name());
  }
  return given;
}

CommandLine CommandFor(const kube::ConnectionFlags& connection, std::string_view words,
                       const FlagWords& own) {
  kube::ConnectionArguments arguments = kube::ArgumentsOf(connection);
  CommandLine line{.text = std::string(words), .withheld = own.withheld};
  std::ranges::move(arguments.withheld, std::back_inserter(line.withheld));
  for (const std::string& word : own.words) line.text += " " + word;
  for (const std::string& word : arguments.words) line.text += " " + word;
  return line;
}

}  // namespace quarx::util
