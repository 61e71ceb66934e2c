/*
 * Colours a diff by how each line begins: DisplayDiffWithColor splits the text, and Colored gives
 * each line the style of the first entry in kLineStyles that matches, or none.
 */
#include "src/printer/diff.h"

#include "lib/base/strings.h"
#include "lib/term/color.h"

namespace quarx::printer {
namespace {

constexpr term::Style kBrightYellow{"93"};
constexpr term::Style kBrightBlue{"94"};

// The order counts: if "-" stood before "---", the header "--- a/x" would be red like a removed
// line.
constexpr std::pair<std::string_view, term::Style> kLineStyles[] = {{"---", kBrightYellow},
                                                                    {"+++", kBrightYellow},
                                                                    {"@@", kBrightBlue},
                                                                    {"-", term::kRed},
                                                                    {"+", term::kGreen}};

std::string Colored(const std::string& line) {
  for (const auto& [beginning, style] : kLineStyles) {
    if (line.starts_with(beginning)) return term::Styled(style, line);
  }
  return line;
}

}  // namespace

void DisplayDiffWithColor(std::ostream& out, std::string_view diff) {
  // ShownText runs before the colours are added, so it sees only the diff's own text.
  for (const std::string& line : Split(ShownText(diff), "\n")) out << Colored(line + "\n");
}

}  // namespace quarx::printer
