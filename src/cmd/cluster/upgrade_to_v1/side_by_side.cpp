#include "src/cmd/cluster/upgrade_to_v1/side_by_side.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/strings.h"
#include "lib/data/diff.h"
#include "lib/term/color.h"
#include "lib/term/width.h"

namespace quarx::cmd::cluster::upgrade_to_v1 {
namespace {

constexpr term::Style kBorder{"38;5;63"};
constexpr std::string_view kGap = "    ";

// Line by line, so that the colour does not run on into the borders.
std::string StyledLines(const term::Style& style, std::string_view text) {
  Strings lines = Split(text, "\n");
  for (std::string& line : lines) line = term::Styled(style, line);
  return Join(lines, "\n");
}

// The rows of a box, all of one width.
Strings Boxed(std::string_view text) {
  const Strings lines = Split(text, "\n");
  size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, term::DisplayWidth(line));

  const std::string rule = Repeat("─", width);
  const std::string side = term::Styled(kBorder, "│");
  Strings rows = {term::Styled(kBorder, "┌" + rule + "┐")};
  for (const std::string& line : lines) rows.push_back(side + term::PadRight(line, width) + side);
  rows.push_back(term::Styled(kBorder, "└" + rule + "┘"));
  return rows;
}

std::string JoinAtTop(Strings left, Strings right) {
  const size_t height = std::max(left.size(), right.size());
  for (Strings* box : {&left, &right}) {
    box->resize(height, std::string(term::DisplayWidth(box->front()), ' '));
  }
  std::string joined;
  for (size_t row = 0; row < height; ++row) joined += fmt::format("{}{}{}\n", left[row], kGap, right[row]);
  return joined;
}

}  // namespace

std::string SideBySide(std::string_view before, std::string_view after) {
  // Without colour the search for differences would have nothing to show.
  if (!term::ColorEnabled()) return JoinAtTop(Boxed(before), Boxed(after));

  std::string left;
  std::string right;
  for (const auto& [change, text] : data::DiffCharacters(before, after)) {
    switch (change) {
      case data::Change::kDeleted: left += StyledLines(term::kRed, text); break;
      case data::Change::kInserted: right += StyledLines(term::kGreen, text); break;
      case data::Change::kEqual: left += text; right += text;
    }
  }
  return JoinAtTop(Boxed(left), Boxed(right));
}

}  // namespace quarx::cmd::cluster::upgrade_to_v1
