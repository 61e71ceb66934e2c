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
  table.AddRow({"数据", Cell::Lines("x\ny"), true});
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
  };
  for (const auto& [text, shown] : kCases) EXPECT_EQ(CellText(text), shown) << text;

  Table table;
  table.AddRow({"a\x1b[2Jb\nc", Cell::Lines("x\x1b\ny\fz\n\u009b"), Cell::Verbatim("\x1b[1mv\x1b[0m\r")});
  EXPECT_EQ(table.Render(),
            "a^[[2Jb...   x^[      \x1b[1mv\x1b[0m   \n"
            "             y...         \n"
            "             \\u009b       \n");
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
  EXPECT_EQ(AlignTabs("a\tb\tc\nlonger\té\n\nx\ty\n"), "a        b     c\nlonger   é\n\nx     y\n");
}

TEST(Width, WrapsWords) { EXPECT_EQ(WrapWords("  a bb unbreakable c\nd", 6), "  a bb\nunbreakable\nc\nd"); }

}  // namespace
}  // namespace quarx::term
