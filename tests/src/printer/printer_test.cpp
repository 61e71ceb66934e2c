/*
 * Covers the output flag, the line helpers, fatal errors and warnings, and the coloured diff. Most
 * cases write to a string stream and compare it byte for byte. A recurring concern is text from
 * elsewhere: escape sequences in it must come out as visible characters, while line feeds and tabs
 * survive where the layout allows them.
 */
#include "src/printer/printer.h"

#include <sstream>

#include "lib/term/color.h"
#include "src/printer/diff.h"
#include "src/printer/format.h"
#include "tests/support/matchers.h"
#include "tests/support/scoped_variable.h"

namespace quarx::printer {
namespace {

// The format that the flag ends with, or the error about the value.
std::string Chosen(void (*add)(cli::FlagSet&, Format&), std::string_view value) {
  cli::FlagSet flags;
  // Starts as JSON, which is the default of neither function, so "table" or "yaml" in the result
  // proves that adding the flag set the default.
  Format format = Format::kJson;
  add(flags, format);
  cli::Flag& flag = *flags.Find("output");
  try {
    // An empty value stands for a flag that was not given; Set is then not called and the default
    // remains.
    if (!value.empty()) flag.Set(value);
  } catch (const Error& error) {
    return error.message();
  }
  return fmt::format("-{} {}", flag.shorthand(), String(format));
}

TEST(OutputFlag, KnowsTheFormatsByTheirExactNames) {
  EXPECT_EQ(Chosen(AddOutputFlag, ""), "-o table");
  EXPECT_EQ(Chosen(AddOutputFlag, "wide"), "-o wide");
  EXPECT_EQ(Chosen(AddOutputFlag, "json"), "-o json");
  EXPECT_EQ(Chosen(AddOutputFlag, "Table"),
            "invalid argument \"Table\" for \"-o, --output\" flag: invalid format type");
  EXPECT_THAT(Chosen(AddOutputFlag, "JSON"), EndsWith("flag: invalid format type"));
  EXPECT_EQ(Chosen(AddOutputFlagForCreate, ""), "-o yaml");
  EXPECT_EQ(Chosen(AddOutputFlagForCreate, "wide"), "-o wide");
}

TEST(Lines, PadNamesAndMarkTitles) {
  std::ostringstream out;
  // The name with its colon is padded to 20 columns after an indent of two by default: "Name:"
  // takes 5, so 15 blanks follow.
  PrintPairStringToLine(out, "Name", "demo");
  PrintPairStringToLine(out, "Name", "demo", 0);
  PrintTitle(out, "Conditions");
  PrintLineWithTabSeparator(out, {"a", "b"});
  EXPECT_EQ(out.str(), "  Name:               demo\nName:               demo\n\nConditions:\na\tb\t\n");
}

// A described value is there to be read in full; the name, often a key of the server's, is one line.
TEST(Lines, ShowEveryLineOfAValueAndNothingThatATerminalObeys) {
  std::ostringstream out;
  // Further lines start under the value, at column 24 = 4 + 20, and keep their own indent. The
  // empty line gets no padding, the carriage return goes, and the final line feed adds no line.
  PrintPairStringToLine(out, "Message", "helm: failed\r\n\x1b[2J at\n\n  line 3\n", 4);
  // The name is cut at its line feed and marked with "...", so it cannot pass "fake:" off as a
  // further entry. U+009B is a one-character form of ESC [ and is therefore spelled out.
  PrintPairStringToLine(out, "key\x1b]0;t\x07\nfake:", "\u009b2J");
  // A plain cell is cut and escaped like a name, while a Verbatim cell keeps its colour codes;
  // text from outside must not be passed as Verbatim.
  PrintLineWithTabSeparator(out, {"a\x1b\nb", term::Cell::Verbatim("\x1b[1mc\x1b[0m")});
  EXPECT_EQ(out.str(),
            "    Message:            helm: failed\n"
            "                        ^[[2J at\n"
            "\n"
            "                          line 3\n"
            "  key^[]0;t\x07...:       \\u009b2J\n"
            "a^[...\t\x1b[1mc\x1b[0m\t\n");
}

TEST(Colors, AreLeftOutUnderNoColor) {
  const ScopedVariable no_color("NO_COLOR", "1");
  EXPECT_FALSE(term::ColorEnabled());
  EXPECT_EQ(BoldRed("boom"), "boom");
}

TEST(PrintFatal, EndsTheMessageWithOneLineFeed) {
  std::ostringstream err;
  // An empty message prints nothing, not even a line feed.
  PrintFatal(err, "");
  PrintFatal(err, "boom");
  PrintFatal(err, "bang\n");
  EXPECT_EQ(err.str(), "boom\nbang\n");
}

// An error or a warning may quote the server, but the program's own wording is printed as it is.
TEST(PrintFatal, ShowsWhatItQuotesAsTheViewsShowIt) {
  // Colour codes would otherwise be able to appear in the output and break the exact comparison.
  const ScopedVariable no_color("NO_COLOR", "1");
  std::ostringstream err;
  // The two characters above U+007F are spelled out, the vertical tab becomes a tab, and the bell
  // is left as it is.
  PrintFatal(err, "error: opsRequest type: A\x1b]0;pwn\aB\x1b[7m\u009b\u0085\v not support cancel action");
  PrintFatal(err, "no such cluster\n\tquarx cluster list\n");
  Warning(err, "skipping {}: bad\r\n\x1b[2J\n", "the custom ops");
  EXPECT_EQ(err.str(),
            "error: opsRequest type: A^[]0;pwn\aB^[[7m\\u009b\\u0085\t not support cancel action\n"
            "no such cluster\n\tquarx cluster list\n"
            "Warning: skipping the custom ops: bad\n^[[2J\n");
}

TEST(DisplayDiffWithColor, ShowsTheLinesOfTheFilesAsTheViewsShowThem) {
  const ScopedVariable no_color("NO_COLOR", "1");
  std::ostringstream out;
  // The escaping must leave the diff's own markers and the tab alone. The carriage return is
  // dropped, and the last line, which has no line feed, gets one.
  DisplayDiffWithColor(out, "--- a\n+++ b\n@@ -1 +1 @@\n-# \x1b]0;PWNED\x07\x1b[2J\r\n+x\u009b1m\tz");
  EXPECT_EQ(out.str(), "--- a\n+++ b\n@@ -1 +1 @@\n-# ^[]0;PWNED\x07^[[2J\n+x\\u009b1m\tz\n");
}

}  // namespace
}  // namespace quarx::printer
