/*
 * Writes the pieces that make up output for people: tables, labelled lines, titles and the last
 * error. The one shared state is `fatal_in_red`, which FatalWithRedColor sets and PrintFatal
 * reads, so the setting affects only errors printed after it.
 */
#include "src/printer/printer.h"

#include "lib/term/color.h"
#include "lib/term/width.h"

namespace quarx::printer {
namespace {

bool fatal_in_red = false;

}  // namespace

void PrintTable(std::ostream& out, const Strings& header, const std::function<void(TablePrinter&)>& fill) {
  TablePrinter table(out, header);
  fill(table);
  table.Print();
}

void PrintPairStringToLine(std::ostream& out, std::string_view name, std::string_view value, size_t indent) {
  constexpr size_t kNameWidth = 20;
  // `lines.front()` needs a line to print, so the trimming of empty lines at the end stops when
  // one is left.
  Strings lines = term::CellLines(value);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  Print(out, "{}{}{}\n", std::string(indent, ' '),
        term::PadRight(fmt::format("{}:", term::CellText(name)), kNameWidth), lines.front());
  for (size_t i = 1; i < lines.size(); ++i) {
    // With an indent of 2, further lines start after 22 spaces; an empty one gets no padding.
    Print(out, "{}\n", lines[i].empty() ? "" : std::string(indent + kNameWidth, ' ') + lines[i]);
  }
}

void PrintLineWithTabSeparator(std::ostream& out, const term::Row& fields) {
  for (const term::Cell& field : fields) Print(out, "{}\t", field.Shown());
  out << '\n';
}

void PrintTitle(std::ostream& out, std::string_view title) { Print(out, "\n{}:\n", title); }

std::string BoldYellow(std::string_view text) { return term::Styled(term::kBoldYellow, text); }
std::string BoldRed(std::string_view text) { return term::Styled(term::kBoldRed, text); }
std::string BoldGreen(std::string_view text) { return term::Styled(term::kBoldGreen, text); }

void FatalWithRedColor() { fatal_in_red = true; }

void PrintFatal(std::ostream& err, std::string_view message) {
  if (message.empty()) return;
  // One line feed is cut and one added, so "failed" and "failed\n" print alike.
  const std::string line = fmt::format("{}\n", TrimSuffix(ShownText(message), "\n"));
  err << (fatal_in_red ? BoldRed(line) : line);
}

}  // namespace quarx::printer
