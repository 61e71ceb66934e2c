#include "lib/term/table.h"
#include "lib/term/tabs.h"
#include "lib/term/width.h"
#include "tests/support/matchers.h"

namespace quarx::term {
namespace {

TEST(Table, AlignsNumbersRightAndSortsByBytes) {
  Table table;
  EXPECT_EQ(table.Render(), "");
  table.SetHeader({"name", "count"});
  table.AddRow({"a", 3});
  table.AddRow({"bb", 10});
  table.SortBy({7, 2});
  EXPECT_EQ(table.Render(),
            "NAME   COUNT   \n"
            "bb        10   \n"
            "a          3   \n");
}

TEST(Table, MeasuresCellsAsTheTerminalShowsThem) {
  Table table;
  table.AddRow({"数据", Cell::Lines({"x", "y"}), true});
  table.AddRow({Cell::Verbatim("\x1b[31mab\x1b[0m"), "\t"});
  EXPECT_EQ(table.Render(),
            "数据   x      true   \n"
            "       y             \n"
            "\x1b[31mab\x1b[0m                   \n");
}

TEST(Table, ShowsATextAsOneLineThatNoTerminalObeys) {
  constexpr std::pair<const char*, const char*> kCases[] = {
      {"", ""},
      {"Run\nning", "Run..."},
      {"a\fb\nc", "a..."},
      {"a\rb", "a..."},
      {"\n", "..."},
      {"\x1b]0;title\x07x", "^[]0;title\x07x"},
      {"a\x1b\nb", "a^[..."},
      {"csi\u009b2J", "csi\\u009b2J"},
      {"\u0080\u009f\u00a0\u0100", "\\u0080\\u009f\u00a0\u0100"},
      {"\xc2", "\xc2"},
      {"\xc2\x1b", "\xc2^["},
      {"数据 ^[", "数据 ^["},
      {"H\vI", "H\tI"},
      {"\va\t\v", "\ta\t\t"},
      {"a\vb\fc", "a\tb..."},
  };
  for (const auto& [text, shown] : kCases) EXPECT_EQ(CellText(text), shown) << text;

  Table table;
  table.AddRow(
      {"a\x1b[2Jb\nc", Cell::Lines({"x\x1b", "y\fz", "\u009b"}), Cell::Verbatim("\x1b[1mv\x1b[0m\r")});
  table.AddRow({"H\vI", Cell::Lines({"\v"})});
  EXPECT_EQ(table.Render(),
            "a^[[2Jb...   x^[      \x1b[1mv\x1b[0m   \n"
            "             y...         \n"
            "             \\u009b       \n"
            "H    I                    \n");
}

// An item of a cell of lines is cut as any cell, so that its line breaks make no line that could pass for a
// row.
TEST(Table, GivesEachItemOfACellOfLinesOneLine) {
  Table table;
  table.SetHeader({"name", "image"});
  table.AddRow({"db", Cell::Lines({"exporter:1\ncache    redis-7:latest", "\x1b[2Jdb:8"})});
  EXPECT_EQ(table.Render(),
            "NAME   IMAGE           \n"
            "db     exporter:1...   \n"
            "       ^[[2Jdb:8       \n");
}

TEST(Table, ShowsAWholeTextLineByLine) {
  constexpr std::pair<const char*, const char*> kCases[] = {
      {"", ""},
      {"one", "one"},
      {"a\nb", "a|b"},
      {"a\r\nb\rc\fd", "a|b|c|d"},
      {"a\n\nb\n", "a||b|"},
      {"\n", "|"},
      {"\x1b]0;t\x07\n\u009b2J", "^[]0;t\x07|\\u009b2J"},
  };
  for (const auto& [text, lines] : kCases) EXPECT_EQ(Join(CellLines(text), "|"), lines) << text;

  Table table;
  table.SetMaxWidth(2, 6);
  table.AddRow({"x", Cell::Whole("helm failed:\n\x1b[1m bad\r\n\n")});
  table.AddRow({"y", Cell::Whole("")});
  EXPECT_EQ(table.Render(),
            "x   helm f   \n"
            "    ailed:   \n"
            "    ^[[1m    \n"
            "    bad      \n"
            "y            \n");
}

TEST(Table, ColoursATextOnlyOnceItIsClean) {
  EXPECT_EQ(StyledCellText(kBoldYellow, "a\x1b[2J\nb"), Styled(kBoldYellow, "a^[[2J..."));
  Table table;
  table.AddRow({Cell::Styled(kBoldYellow, "\x1b]0;t\x07\u009bx"), "\t"});
  EXPECT_EQ(table.Render(), Styled(kBoldYellow, "^[]0;t\x07\\u009bx") + "          \n");
}

TEST(Table, BorderedWithColumnOptions) {
  Table table;
  table.SetHeader({"k", "v"});
  table.AddRow({"a", "12345"});
  table.SetStyle(TableStyle::kBordered);
  table.SetTransformer(table.Column("k"), [](const std::string& text) { return text + "!"; });
  table.SetMaxWidth(2, 3);
  EXPECT_EQ(table.Render(),
            "+----+-----+\n"
            "| K  | V   |\n"
            "+----+-----+\n"
            "| a! | 123 |\n"
            "|    | 45  |\n"
            "+----+-----+\n");
}

TEST(Tabs, ColumnsEndAtALineWithoutTabs) {
  EXPECT_EQ(AlignTabs("a\tb\tc\nlonger\té\n\nx\ty\n"), "a        b     c\nlonger   é\n\nx        y\n");
  EXPECT_EQ(AlignTabs("a\tb\tc\nd\n\te\tf\n"), "a     b     c\nd\n      e     f\n");
}

TEST(Width, WrapsWords) { EXPECT_EQ(WrapWords("  a bb unbreakable c\nd", 6), "  a bb\nunbreakable\nc\nd"); }

}  // namespace
}  // namespace quarx::term
