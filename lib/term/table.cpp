/*
 * Lays out rows of cells as padded text lines for a terminal. AddRow fixes a cell's shown text on
 * entry, so sorting, measuring and drawing all start from the same string. Render has ShownRows
 * copy, sort, transform and wrap the rows; Widen then takes each column's width from the header
 * and rows together, and AppendRow pads to these widths. Wrapping has to come before measuring,
 * since it decides both the widths and the number of lines a row takes.
 */
#include "lib/term/table.h"

#include <algorithm>

#include "lib/term/width.h"

namespace quarx::term {
namespace {

struct Layout {
  size_t width = 0;
  bool align_right = false;
};

std::string UpperCaseOutsideEscapes(std::string_view text) {
  std::string upper;
  // Sequences are copied untouched because upper case would change their final letter: "\x1b[1mid"
  // must become "\x1b[1mID", not "\x1b[1MID".
  while (!text.empty()) {
    const size_t escape = EscapeLength(text);
    // The search for the next ESC starts at 1, so an ESC that begins no sequence is taken as text
    // and the loop still moves on.
    const std::string_view piece = text.substr(0, escape > 0 ? escape : text.find('\x1b', 1));
    upper += escape > 0 ? std::string(piece) : ToUpper(piece);
    text.remove_prefix(piece.size());
  }
  return upper;
}

// Takes the first line off a cell.
std::string_view TakeLine(std::string_view& cell) {
  const auto [line, rest] = Cut(cell, "\n").value_or(std::pair(cell, ""));
  cell = rest;
  return line;
}

void Widen(std::vector<Layout>& columns, const Strings& row) {
  columns.resize(std::max(columns.size(), row.size()));
  for (size_t i = 0; i < row.size(); ++i) {
    for (std::string_view cell = row[i]; !cell.empty();) {
      columns[i].width = std::max(columns[i].width, DisplayWidth(TakeLine(cell)));
    }
  }
}

void AppendRow(std::string& out, const Strings& row, const std::vector<Layout>& columns, TableStyle style) {
  const bool bordered = style == TableStyle::kBordered;
  ptrdiff_t breaks = 0;
  // The tallest cell sets the number of lines: "a\nb\nc" beside "x" makes two breaks and so three
  // lines, the last two blank under "x".
  for (const std::string& cell : row) breaks = std::max(breaks, std::ranges::count(cell, '\n'));
  std::vector<std::string_view> cells(row.begin(), row.end());
  cells.resize(columns.size());

  for (ptrdiff_t line = 0; line <= breaks; ++line) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (bordered) out += "| ";
      out += (columns[i].align_right ? PadLeft : PadRight)(TakeLine(cells[i]), columns[i].width);
      out += bordered ? " " : "   ";
    }
    out += bordered ? "|\n" : "\n";
  }
}

std::string Rule(const std::vector<Layout>& columns) {
  std::string rule;
  // The 2 is for the blank that AppendRow puts on either side of a cell: width 4 gives "+" and six
  // dashes.
  for (const Layout& column : columns) rule.append("+").append(column.width + 2, '-');
  return rule + "+\n";
}

}  // namespace

std::string CellText(std::string_view text) {
  const size_t end = text.find_first_of("\f\n\r");
  const std::string shown = ShownText(text.substr(0, end));
  return end == std::string_view::npos ? shown : shown + "...";
}

Strings CellLines(std::string_view text) { return Split(ShownText(text), "\n"); }

std::string StyledCellText(const Style& style, std::string_view text) {
  return Styled(style, CellText(text));
}

Cell Cell::Lines(const Strings& items) {
  Strings lines;
  for (const std::string& item : items) lines.push_back(CellText(item));
  Cell cell(Join(lines, "\n"));
  cell.form = Form::kLines;
  return cell;
}

Cell Cell::Whole(std::string_view text) {
  Strings lines = CellLines(text);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  Cell cell(Join(lines, "\n"));
  cell.form = Form::kLines;
  return cell;
}

Cell Cell::Verbatim(std::string text) {
  Cell cell(std::move(text));
  cell.form = Form::kVerbatim;
  return cell;
}

Cell Cell::Styled(const Style& style, std::string_view text) { return Verbatim(StyledCellText(style, text)); }

std::string Cell::Shown() const {
  switch (form) {
    // CellText would cut the other two forms at their first line break, so only kText goes through
    // it.
    case Form::kText: return ReplaceAll(CellText(text), "\t", "    ");
    case Form::kLines: return ReplaceAll(text, "\t", "    ");
    case Form::kVerbatim: return ReplaceAll(ReplaceAll(text, "\r", ""), "\t", "    ");
  }
  return text;
}

void Table::SetHeader(const Strings& titles) {
  header_.clear();
  for (const std::string& title : titles) {
    header_.push_back(ReplaceAll(ReplaceAll(UpperCaseOutsideEscapes(title), "\t", "    "), "\r", ""));
  }
}

void Table::AddRow(Row row) {
  for (Cell& cell : row) cell.text = cell.Shown();
  rows_.push_back(std::move(row));
}

size_t Table::Column(std::string_view title) const {
  const auto found = std::ranges::find(header_, ToUpper(title));
  return found == header_.end() ? 0 : found - header_.begin() + 1;
}

void Table::SetTransformer(size_t column, std::function<std::string(const std::string&)> transform) {
  options_[column].transform = std::move(transform);
}

bool Table::IsNumeric(size_t index) const {
  // One missing cell makes the column count as text. The index starts at 0, unlike the public
  // column numbers.
  return std::ranges::all_of(rows_, [&](const Row& row) { return index < row.size() && row[index].numeric; });
}

std::vector<Strings> Table::ShownRows() const {
  std::vector<Strings> rows;
  for (const Row& row : rows_) {
    Strings& texts = rows.emplace_back();
    for (const Cell& cell : row) texts.push_back(cell.text);
  }

  const auto text_at = [](const Strings& row, size_t column) {
    return column >= 1 && column <= row.size() ? std::string_view(row[column - 1]) : "";
  };
  std::ranges::stable_sort(rows, [&](const Strings& a, const Strings& b) {
    for (const size_t column : sort_columns_) {
      // Bytes are compared, so "10" sorts before "9". The next column decides only a tie, and rows
      // equal in all of them keep the order in which they were added.
      if (const int order = text_at(a, column).compare(text_at(b, column))) return order < 0;
    }
    return false;
  });

  // Transforming after the sort keeps the untransformed text as the sort key, and wrapping after
  // the transform limits the text that is really shown.
  for (const auto& [column, options] : options_) {
    for (Strings& row : rows) {
      if (column < 1 || column > row.size()) continue;
      std::string& cell = row[column - 1];
      if (options.transform) cell = options.transform(cell);
      if (options.max_width > 0) cell = WrapAnywhere(cell, options.max_width);
    }
  }
  return rows;
}

std::string Table::Render() const {
  const std::vector<Strings> rows = ShownRows();
  std::vector<Layout> columns;
  Widen(columns, header_);
  for (const Strings& row : rows) Widen(columns, row);
  // With no columns Rule would still give "+\n", so a bordered table without content ends here.
  if (columns.empty()) return {};
  for (size_t i = 0; i < columns.size(); ++i) columns[i].align_right = IsNumeric(i);

  const std::string rule = style_ == TableStyle::kBordered ? Rule(columns) : "";
  std::string out = rule;
  if (!header_.empty()) {
    AppendRow(out, header_, columns, style_);
    out += rule;
  }
  for (const Strings& row : rows) AppendRow(out, row, columns, style_);
  return out + rule;
}

}  // namespace quarx::term
