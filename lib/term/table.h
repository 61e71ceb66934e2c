// Tables whose columns line up in a terminal. Columns are numbered from 1.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/format.h"
#include "lib/term/color.h"

namespace quarx::term {

// A text from elsewhere as one line in which no escape sequence begins, the way kubectl shows the cells of a
// server's table: cut at the first "\f", "\n" or "\r", which then ends in "...", and the rest shown as
// ShownText shows it. kubectl too shows ESC as "^[", and its table ends a cell at a vertical tab as at a tab.
// Unlike kubectl it also shows the 8-bit controls, and a table shows a tab as blanks.
std::string CellText(std::string_view text);

// A text from elsewhere whole, split at "\r\n", "\n", "\r" and "\f", each line cleaned as CellText cleans it.
// The empty text is one empty line, and a final line break leaves an empty line after it.
Strings CellLines(std::string_view text);

// A text from elsewhere as CellText cleans it, in the style when colour is on. This is how the program
// colours a server's text: the codes are its own.
std::string StyledCellText(const Style& style, std::string_view text);

// A column that holds only numbers is aligned to the right. A table shows a cell's text as CellText makes it,
// unless the cell was made by one of the functions below.
struct Cell {
  Cell() = default;
  Cell(std::string text) : text(std::move(text)) {}
  Cell(std::string_view text) : text(text) {}
  Cell(const char* text) : text(text) {}
  Cell(std::same_as<bool> auto flag) : text(flag ? "true" : "false") {}
  Cell(double number) : text(FormatFloat(number)), numeric(true) {}
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) Cell(Integer number) : text(std::to_string(number)), numeric(true) {}

  // A line for each item, which CellText makes of it: the lines are the program's, never the items' own.
  static Cell Lines(const Strings& items);
  // A text from elsewhere shown whole, a line for each of its CellLines, without the empty lines at its end:
  // for a message that the user reads in full. Only a table's last column should hold one, where the further
  // lines cannot pass for a row of their own.
  static Cell Whole(std::string_view text);
  // Text that the program made, such as StyledCellText, shown as it is.
  static Cell Verbatim(std::string text);
  // A text from elsewhere as StyledCellText makes it.
  static Cell Styled(const Style& style, std::string_view text);

  // The text as a table shows it: a tab would throw the columns out of line.
  std::string Shown() const;

  std::string text;
  bool numeric = false;

  enum class Form { kText, kLines, kVerbatim };
  Form form = Form::kText;
};

using Row = std::vector<Cell>;

enum class TableStyle {
  // Three blanks after every cell, and no lines.
  kPlain,
  kBordered,
};

class Table {
 public:
  // Shown in upper case.
  void SetHeader(const Strings& titles);
  // Missing cells are blank.
  void AddRow(Row row);
  size_t row_count() const { return rows_.size(); }

  // Orders the rows by the bytes of these columns when the table is rendered.
  void SortBy(std::vector<size_t> columns = {1}) { sort_columns_ = std::move(columns); }
  void SetStyle(TableStyle style) { style_ = style; }

  // The number of the column with this title, or 0.
  size_t Column(std::string_view title) const;
  // Changes how the column's cells are shown, but not how they sort.
  void SetTransformer(size_t column, std::function<std::string(const std::string&)> transform);
  // Longer cells continue on further lines.
  void SetMaxWidth(size_t column, size_t width) { options_[column].max_width = width; }

  // Every line ends with a line feed; without header and rows there is none.
  std::string Render() const;

 private:
  struct ColumnOptions {
    std::function<std::string(const std::string&)> transform;
    size_t max_width = 0;
  };

  std::vector<Strings> ShownRows() const;
  bool IsNumeric(size_t index) const;

  Strings header_;
  std::vector<Row> rows_;
  std::vector<size_t> sort_columns_;
  std::map<size_t, ColumnOptions> options_;
  TableStyle style_ = TableStyle::kPlain;
};

}  // namespace quarx::term
