/*
 * Turns tab-separated lines into aligned columns by splitting them into cells, padding column by
 * column and joining the cells again.
 */
#include "lib/term/tabs.h"

#include <algorithm>

#include "lib/base/strings.h"
#include "lib/base/utf8.h"

namespace quarx::term {

std::string AlignTabs(std::string_view text, const TabLayout& layout) {
  std::vector<Strings> lines;
  size_t columns = 0;
  for (const std::string& line : Split(text, "\n")) {
    columns = std::max(columns, lines.emplace_back(Split(line, "\t")).size() - 1);
  }

  for (size_t column = 0; column < columns; ++column) {
    const auto has_cell = [&](const Strings& line) { return column + 1 < line.size(); };
    // As in kubectl, a column is never narrower than it was higher up.
    size_t width = layout.min_width;
    // Neighbouring lines with a cell here are measured together, then padded, and width carries on
    // to the next such group: with the defaults, "abc" and "abcdef" both become 9 wide, and so
    // does a lone "x" further down.
    for (auto first = lines.begin(); first != lines.end();) {
      const auto last = std::find_if_not(first, lines.end(), has_cell);
      for (auto line = first; line != last; ++line) {
        width = std::max(width, CountRunes((*line)[column]) + layout.padding);
      }
      for (auto line = first; line != last; ++line) {
        (*line)[column].append(width - CountRunes((*line)[column]), ' ');
      }
      first = std::find_if(last, lines.end(), has_cell);
    }
  }

  std::string aligned;
  for (const Strings& line : lines) aligned.append(Join(line, "")).append("\n");
  aligned.pop_back();
  return aligned;
}

}  // namespace quarx::term
