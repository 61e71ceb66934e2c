/*
 * Prepares the expected words and a check of the answer, and leaves the asking to term::Ask.
 */
#include "src/util/prompt.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/term/prompt.h"

namespace quarx::util {

void Confirm(Strings names, const term::Streams& streams, const term::ShownLines& message,
             std::string_view label) {
  if (names.empty()) names = {"yes"};
  std::ranges::sort(names);
  const auto check = [&](const std::string& answer) -> std::optional<std::string> {
    // Case is ignored only when "yes" is the sole expected word; other names must match exactly.
    const std::string typed = names == Strings{"yes"} ? ToLower(answer) : answer;
    Strings words = Split(typed, " ");
    std::ranges::sort(words);
    // Both sides are sorted, so "b a" matches a and b. Repeats count: a name given twice must be
    // typed twice.
    if (words == names) return std::nullopt;
    return fmt::format("typed \"{}\" does not match \"{}\"", typed, Join(names, " "));
  };

  if (!message.text.empty()) Print(streams.out, "{}\n", message.text);
  if (label.empty()) label = "Please type the name again(separate with white space when more than one):";
  term::Ask(streams, {.label = std::string(label), .check = check});
}

}  // namespace quarx::util
