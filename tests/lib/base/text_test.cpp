/*
 * Checks the text helpers: errors and their wrapping, splitting, reading and printing numbers,
 * quoting, Base64 and regular expressions. Most tests walk a table of inputs and expected results,
 * and print the input when a case fails. The number parsers return an empty optional for bad
 * input, while ParseIntFailure tells bad syntax from a value out of range. Several expectations
 * follow Go's behaviour where C++ library functions would differ, so a simpler standard call is
 * not a drop-in replacement.
 */
#include <cmath>

#include "lib/base/encoding.h"
#include "lib/base/format.h"
#include "lib/base/regex.h"
#include "tests/support/matchers.h"

namespace quarx {
namespace {

TEST(Error, KindSurvivesWrapping) {
  // Own looks at the outermost error only, so it finds nothing once the error is wrapped; Is and
  // Find search the errors inside as well.
  const Error wrapped = Error("boom").With(ChildExit{3}).Wrap("run {}", "x").Wrap("outer");
  EXPECT_EQ(wrapped.message(), "outer: run x: boom");
  EXPECT_EQ(wrapped.Own<ChildExit>(), nullptr);
  ASSERT_TRUE(wrapped.Is<ChildExit>());
  EXPECT_EQ(wrapped.Find<ChildExit>()->status, 3);
  EXPECT_TRUE(AggregateError({wrapped}).Is<ChildExit>());
  // Nested aggregates are flattened and a repeated message is kept once, so a, [b, a] becomes [a,
  // b].
  EXPECT_EQ(AggregateError({Error("a"), AggregateError({Error("b"), Error("a")})}).message(), "[a, b]");
}

TEST(Strings, Split) {
  EXPECT_THAT(Split("a,,b,", ","), ElementsAre("a", "", "b", ""));
  // The limit counts pieces, not cuts: the last piece keeps the remaining separators.
  EXPECT_THAT(Split("a=b=c", "=", 2), ElementsAre("a", "b=c"));
  EXPECT_THAT(SplitWords(" a\t b\n"), ElementsAre("a", "b"));
  // Unlike with Split, a final line break adds no empty piece, and "\r\n" ends a line as "\n"
  // does.
  EXPECT_THAT(SplitLines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
}

// Go's strconv with base 0 takes the base from a prefix as written; "_" may then stand only between digits,
// or right after a prefix of two characters.
TEST(Strings, NumbersOfAnyBaseAsGoReadsThem) {
  // A leading zero alone means octal, so "010" is 8 and "08" is refused. In "0_x1" the underscore
  // splits the prefix, which makes the "x" an invalid digit.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"0", 0},      {"-0", 0},       {"00", 0},     {"0_0", 0},    {"010", 8},    {"0_7", 7},
      {"0_1_0", 8},  {"1_000", 1000}, {"-1_0", -10}, {"0x_1", 1},   {"0X_1F", 31}, {"+0x1_0", 16},
      {"0o_7", 7},   {"0O17", 15},    {"0b_1_0", 2}, {"0B11", 3},   {"0x1f", 31},  {"-0x1", -1},
      {"0_x1", {}},  {"0_o7", {}},    {"0_X1f", {}}, {"-0_x1", {}}, {"0_b1", {}},  {"0x", {}},
      {"0o", {}},    {"0b", {}},      {"0x_", {}},   {"0_", {}},    {"_1", {}},    {"1_", {}},
      {"1__0", {}},  {"0x1__0", {}},  {"0__7", {}},  {"0x1_", {}},  {"-_1", {}},   {"_0x1", {}},
      {"0b2", {}},   {"0o8", {}},     {"08", {}},    {"0_8", {}},   {"0x-1", {}},  {"00x1", {}},
      {"0x1_g", {}}, {"0b1_2", {}},   {"", {}},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt(text, 0), value) << text;
}

// What a terminal would obey, shown in print; the program's own wording passes as it is.
TEST(Strings, ShowsAWholeTextWithItsLineBreaks) {
  // "\r\n" becomes one line break, while a lone "\r" or "\f" becomes one of its own. U+0080 to
  // U+009F are written as escapes, but U+00A0 just above them passes. In the last case a broken
  // UTF-8 lead byte must not swallow the escape character after it.
  constexpr std::pair<const char*, const char*> kCases[] = {
      {"", ""},
      {"error: no such file\n\tquarx cluster list\n", "error: no such file\n\tquarx cluster list\n"},
      {"type: A\x1b]0;pwn\aB\x1b[7m", "type: A^[]0;pwn\aB^[[7m"},
      {"\u009b2J \u0085 a\vb \u00a0 \u0080\u009f", "\\u009b2J \\u0085 a\tb \u00a0 \\u0080\\u009f"},
      {"one\r\ntwo\rthree\ffour\n\r", "one\ntwo\nthree\nfour\n\n"},
      {"\xc2", "\xc2"},
      {"\xc2\x1b", "\xc2^["},
  };
  for (const auto& [text, shown] : kCases) EXPECT_EQ(ShownText(text), shown) << text;
}

TEST(Strings, NumbersAreReadWholeOrNotAtAll) {
  // The lowest value has no positive counterpart in 64 bits, so reading the digits first and
  // negating afterwards would overflow.
  EXPECT_EQ(ParseInt("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ParseInt("0x_1F", 0), 31);
  EXPECT_EQ(ParseInt("010", 0), 8);
  // The long number is one above INT64_MAX. "1_0" fails because underscores are for base 0 only.
  for (const char* text : {"", " 1", "1x", "--1", "+-1", "9223372036854775808", "1_0"}) {
    EXPECT_EQ(ParseInt(text), std::nullopt) << text;
  }
  EXPECT_EQ(ParseIntFailure("-9223372036854775809"), "value out of range");
  for (const char* text : {"", "-", "1x", "1.0", "+-1"}) {
    EXPECT_EQ(ParseIntFailure(text), "invalid syntax") << text;
  }
  // With the base taken from the prefix.
  EXPECT_EQ(ParseIntFailure("0x1ffffffffffffffff", 0), "value out of range");
  // These are 71 binary digits, well formed but too many for 64 bits.
  EXPECT_EQ(ParseIntFailure("-0b1" + std::string(70, '1'), 0), "value out of range");
  for (const char* text : {"0x1g", "09", "0x", "1__0"}) {
    EXPECT_EQ(ParseIntFailure(text, 0), "invalid syntax") << text;
  }
  EXPECT_EQ(ParseIntFailure("0_x1", 0), "invalid syntax");
  EXPECT_EQ(ParseFloat("+1e3"), 1000.0);
  // Too large a number is refused, whereas one too small, such as "1e-400" below, is read as zero.
  EXPECT_EQ(ParseFloat("1e999"), std::nullopt);
}

TEST(Strings, FloatsAreReadAsGoReadsThem) {
  // A hexadecimal number is scaled by a power of two: "-0X_1.8p-1" is -1.5 / 2 = -0.75. The last
  // case has more digits than a double can hold and rounds to 1.
  const std::pair<const char*, double> kNumbers[] = {{"0x1p4", 16},
                                                     {"-0X_1.8p-1", -0.75},
                                                     {"0x.8p1", 1},
                                                     {"1_000.5_5", 1000.55},
                                                     {"1e1_0", 1e10},
                                                     {"1e-400", 0},
                                                     {"0x1p-1074", 0x1p-1074},
                                                     {"1.", 1},
                                                     {".5", 0.5},
                                                     {"InFiNiTy", INFINITY},
                                                     {"-inf", -INFINITY},
                                                     {"0x1.00000000000008p0", 1}};
  for (const auto& [text, number] : kNumbers) EXPECT_EQ(ParseFloat(text), number) << text;
  // Comparison can't check these two: -0.0 equals 0.0, and NaN equals nothing, not even itself.
  EXPECT_TRUE(std::signbit(ParseFloat("-1e-400").value()));
  EXPECT_TRUE(std::isnan(ParseFloat("NaN").value()));
  for (const char* text :
       {"",     ".",    "1e",     "0x1", "0x1.8", "0xp1",   "1__0",  "_1",       "1_",
        "1_.5", "1e_1", "0x1_p2", "0b1", "+nan",  "nan(1)", "infin", "\u0130nf", "1.7976931348623159e308",
        " 1",   "+-1"}) {
    EXPECT_EQ(ParseFloat(text), std::nullopt) << text;
  }
}

TEST(Format, FloatsAsGoPrintsThem) {
  // The exponent form starts at a million and below 0.0001, with at least two digits in the
  // exponent.
  const std::pair<double, const char*> kCases[] = {{20, "20"},
                                                   {0.5, "0.5"},
                                                   {999999, "999999"},
                                                   {1e6, "1e+06"},
                                                   {1e-4, "0.0001"},
                                                   {1e-5, "1e-05"},
                                                   {-1234567.5, "-1.2345675e+06"}};
  for (const auto& [number, text] : kCases) EXPECT_EQ(FormatFloat(number), text);
  // The double nearest to 1e23 is slightly smaller, so the zeros show that the shortest digits are
  // printed, not the exact value.
  EXPECT_EQ(FormatDecimal(1e23), "100000000000000000000000");
}

TEST(Format, QuoteAndUnquoteAreInverse) {
  // The raw string below spells out what gets escaped: the control byte, the byte that is not
  // UTF-8 and the no-break space. The accented letter and the emoji stay as they are.
  const std::string text = "a\"\\\n\x01\xff é\u00a0😀";
  EXPECT_EQ(Quote(text), R"("a\"\\\n\x01\xff é\u00a0😀")");
  EXPECT_EQ(Unquote(Quote(text)), text);
  for (const char* literal : {R"("a)", R"("\q")", R"("\x1")", R"("a"b")", "'ab'", R"("\ud800")", R"("\")"}) {
    EXPECT_EQ(Unquote(literal), std::nullopt) << literal;
  }
}

TEST(Encoding, Base64) {
  const std::pair<const char*, const char*> kCases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo\xff", "Zm9v/w=="}};
  for (const auto& [bytes, text] : kCases) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes);
  }
  // Padding is required, must be of the right length and ends the text; blanks are not skipped.
  for (const char* text : {"Zg", "Z===", "Zg==Zg==", "Zm 9v"}) {
    EXPECT_THAT(ErrorOf([&] { Base64Decode(text); }), StartsWith("illegal base64 data")) << text;
  }
}

TEST(Regex, ReplacesAsGoDoes) {
  // "$1W" names a group "1W", which does not exist and so yields nothing; braces are needed to put
  // a letter after a group. "$$" gives one dollar sign, so "axxb" turns into "xxW$".
  EXPECT_EQ(Regex("a(x*)b").ReplaceAll("-ab-axxb-", "${1}W$1W$$"), "-W$-xxW$-");
  EXPECT_EQ(Regex("(?P<n>b)").ReplaceAll("abc", "[$n]"), "a[b]c");
  // An empty match counts, but not directly after the match of "b", and "é" is stepped over as one
  // character, not as two bytes.
  EXPECT_EQ(Regex("b*").ReplaceAll("abé", "-"), "-a-é-");
  EXPECT_FALSE(Regex::TryCompile("a["));
}

}  // namespace
}  // namespace quarx
