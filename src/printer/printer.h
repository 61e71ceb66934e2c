// Output for people: tables, labelled lines, colours and warnings.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "lib/base/format.h"
#include "lib/term/table.h"

namespace quarx::printer {

// What stands for an empty value.
inline constexpr char kNone[] = "<none>";

inline std::string OrNone(std::string_view text) { return std::string(text.empty() ? kNone : text); }

class TablePrinter : public term::Table {
 public:
  explicit TablePrinter(std::ostream& out, const Strings& header = {}) : out_(out) { SetHeader(header); }

  void Print() const { out_ << Render(); }

 private:
  std::ostream& out_;
};

// Prints the table that `fill` makes; nothing at all when that throws.
void PrintTable(std::ostream& out, const Strings& header, const std::function<void(TablePrinter&)>& fill);

// "  Name:               value", the name as a table's cell shows it, the value whole: each of its CellLines
// but the empty ones at its end, the further ones in the column of the first.
void PrintPairStringToLine(std::ostream& out, std::string_view name, std::string_view value,
                           size_t indent = 2);

// Every field, as a table shows the cell, is followed by a tab.
void PrintLineWithTabSeparator(std::ostream& out, const term::Row& fields);

// An empty line, then "Title:".
void PrintTitle(std::ostream& out, std::string_view title);

std::string BoldYellow(std::string_view text);
std::string BoldRed(std::string_view text);
std::string BoldGreen(std::string_view text);

// The text, shown as ShownText shows it: for a line that quotes a text from elsewhere, such as an
// error.
template <class... Args>
void PrintShown(std::ostream& out, fmt::format_string<Args...> format, Args&&... args) {
  out << ShownText(fmt::format(format, std::forward<Args>(args)...));
}

// "Warning: " and the message, which brings its own line feed, shown as PrintShown shows it.
template <class... Args>
void Warning(std::ostream& out, fmt::format_string<Args...> format, Args&&... args) {
  out << BoldYellow("Warning:") << ' ';
  PrintShown(out, format, std::forward<Args>(args)...);
}

// From now on, the error that ends the program is printed in red.
void FatalWithRedColor();

// Prints that error's message, with a final line feed. Like a warning, it is shown as ShownText shows a
// text from elsewhere, for it may quote one.
void PrintFatal(std::ostream& err, std::string_view message);

}  // namespace quarx::printer
