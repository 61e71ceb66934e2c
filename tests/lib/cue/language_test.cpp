// Most of the language is tested against the real CUE command, in tests/interop/cue. Here is what that
// version cannot vouch for, and the texts that are meant to do harm.

#include "lib/cue/cue.h"
#include "tests/support/matchers.h"

namespace quarx::cue {
namespace {

// The JSON of the field x, or the error.
std::string X(std::string_view text) {
  // Compiling, looking up and exporting share one try, so a table can expect a message in the same
  // column whichever of them fails.
  try {
    return Compile(text).Lookup({"x"}).ExportText();
  } catch (const Error& error) {
    return error.message();
  }
}

// `step` for 1 to `count`, where {0} is the number and {1} the one before.
std::string Steps(std::string_view step, int count) {
  std::string text;
  // The step is a format string, so literal braces in it are doubled. For "a{0}: a{1} + 1\n" and a
  // count of 2 this gives a1: a0 + 1 and a2: a1 + 1, and the caller supplies a0. Nothing is put
  // between steps: a separator belongs in the step itself.
  for (int i = 1; i <= count; ++i) text += fmt::format(fmt::runtime(step), i, i - 1);
  return text;
}

TEST(CueLanguage, Evaluates) {
  // Integers are exact beyond 64 bits: the first row is 2^64 squared, or 2^128. Several rows have
  // a condition that reads a field of its own struct, which works as long as the condition does
  // not undo the value it was based on. The last row starts with a byte order mark and has Windows
  // line ends, which become plain \n in the string.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"x: 18446744073709551616 * 18446744073709551616", "340282366920938463463374607431768211456"},
      {"x: [1 / 3, 2 / 3, 1e3, 0.000001, 1e-7]",
       "[0.3333333333333333333333333333333333,0.6666666666666666666666666666666667,1E+3,0.000001,1E-7]"},
      {"x: {a!: int, a: 1}", R"({"a":1})"},
      {R"(k: "a", x: {(k): 1, (k + "b")?: 2, X=(k + "c"): 3, y: X})", R"({"y":3,"a":1,"ac":3})"},
      {"x: {if k == 1 {one: true}, k: int} & (*{k: 1} | {k: 2})", R"({"k":1,"one":true})"},
      {"#B: {b: 1}, #A: {on: bool, if on {#B}}, x: #A & {on: true}", R"({"on":true,"b":1})"},
      {"x: {a: *1 | int, if a == 1 {a: 1}}", R"({"a":1})"},
      {"x: {let n = m + 1, if n == 2 {a: n}, m: int, if true {m: 1}}", R"({"m":1,"a":2})"},
      {"import \"math\"\nx: math.MultipleOf(0.5) & 1.5", "1.5"},
      {"import \"regexp\"\nx: [regexp.ReplaceAll(\"(a)\", \"ba\", \"$1$1\"), regexp.ReplaceAllLiteral(\"a\", "
       "\"ba\", \"$1\")]",
       R"(["baa","b$1"])"},
      {"\xEF\xBB\xBF// Saved on Windows.\r\nx: \"\"\"\r\n\ta\r\n\r\n\tb\r\n\t\"\"\"\r\n", R"("a\n\nb")"},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(X(text), json) << text;
}

TEST(CueLanguage, NamesWhatItRejects) {
  // Unsupported or unknown names are refused even in a definition that x does not use, as in the
  // rows where x is simply 1. The position points at the culprit: 2:24 is the {} given to
  // list.Sort, not the call.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"import \"encoding/yaml\"\nx: 1", R"(package "encoding/yaml" is not supported (line 1:8))"},
      {"import \"list\"\n#A: {a?: list.Sort([], {})}, x: 1",
       "list.Sort with a comparator other than list.Ascending or list.Descending is not supported (line "
       "2:24)"},
      {"import \"list\"\nx: list.Ascending", "builtin list.Ascending is not supported (line 2:4)"},
      {"#A: {a?: integer}, x: 1", R"(reference "integer" not found (line 1:10))"},
      {"x: matchN(1, [])", R"(cannot call "matchN")"},
      {"x: div(1)", "wrong number of arguments in call to div (have 1, want 2)"},
      {"x: \"\xFF\"", "illegal UTF-8 encoding"},
      {"x: \"\"\"\n\t\\uD83D\\\n\t\\uDE00\n\t\"\"\"", "invalid string: unmatched surrogate pair (line 1:4)"},
      {"#A: {s: {a?: int}}, v: #A, x: v.s & {b: 1}", "x.b: field not allowed"},
  };
  for (const auto& [text, message] : cases) EXPECT_THAT(X(text), StartsWith(std::string(message))) << text;
}

TEST(CueLimits, CyclesEnd) {
  // The kind of cycle decides the outcome. A bare reference back to itself adds no constraint and
  // leaves _, arithmetic on itself is a cycle error, and a value that contains itself is a
  // structural cycle. In the last row each step makes a new instance of #F, so the depth limit is
  // what ends it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"x: x", "incomplete value _"},
      {"x: y, y: z, z: x", "incomplete value _"},
      {"let a = b, let b = a, x: a", "incomplete value _"},
      {"x: x + 1", "cycle error"},
      {"x: {a: len(x.a)}", "cycle error"},
      {"x: [x]", "structural cycle"},
      {"x: {a: y}, y: {b: x}", "structural cycle"},
      {"#A: {n: #A}, #B: {n: #B}, x: #A & #B", "structural cycle"},
      {"x: [string]: x, x: a: {}", "structural cycle"},
      {"#F: {n: int, out: (#F & {n: 1}).out + 1}, x: #F.out", "nested too deeply"},
  };
  for (const auto& [text, message] : cases) EXPECT_THAT(X(text), HasSubstr(message)) << text;
}

TEST(CueLimits, DeepTextsAreRefused) {
  constexpr int kDepth = 10'000;
  // Each pair is repeated around a single []. Pairs with one empty side build chains rather than
  // brackets, such as 10,000 minus signs or 10,000 selectors.
  const std::pair<std::string_view, std::string_view> nestings[] = {
      {"[", "]"}, {"(", ")"},   {"{a: ", "}"}, {"a: ", ""},
      {"-", ""},  {"1 + ", ""}, {"", ".a"},    {"\"\\(", ")\""},
  };
  for (const auto& [before, after] : nestings) {
    EXPECT_THAT(X("x: " + Repeat(before, kDepth) + "[]" + Repeat(after, kDepth)),
                HasSubstr("nested too deeply"))
        << before << after;
  }
  // Here the text itself is flat, and the depth comes from following 10,000 references.
  EXPECT_THAT(X("x: a10000, a0: 0\n" + Steps("a{0}: a{1} + 1\n", kDepth)), HasSubstr("nested too deeply"));
  EXPECT_THAT(X("x: a10000, a0: 0\n" + Steps("a{0}: [a{1}]\n", kDepth)), HasSubstr("nested too deeply"));
}

TEST(CueLimits, ExplosionsEnd) {
  // Sixty short lines ask for 2^60 combinations, and the next text for a string doubled 60 times,
  // so the work has to be bounded rather than the size of the source.
  EXPECT_THAT(X(Steps("x: {{a{0}: 1}} | {{b{0}: 1}}\n", 60)), HasSubstr("too many steps"));
  EXPECT_THAT(X("x: a60, a0: \"ha\"\n" + Steps("a{0}: a{1} + a{1}\n", 60)), HasSubstr("too many steps"));
  // Squaring 9 passes 20,000 digits at the fifteenth step, where 9^32768 has 31,269.
  EXPECT_THAT(X("x: a60, a0: 9\n" + Steps("a{0}: a{1} * a{1}\n", 60)), HasSubstr("more than 20000 digits"));
  // 1e19000 stays under the digit limit, so it is the 50,000 additions to such a long number that
  // must use up the steps.
  EXPECT_THAT(X("x: [for i in [1] * 50000 {1e19000 + i > 0}]"), HasSubstr("too many steps"));
  EXPECT_THAT(X("x: 1e999999999999"), HasSubstr("digits"));
  EXPECT_THAT(X("x: \"a\" * 1Pi"), HasSubstr("too large"));
  EXPECT_THAT(X("import \"list\"\nx: list.Range(0, 1Pi, 1)"), HasSubstr("too large"));
}

TEST(CueLimits, LargeHonestSchemasFit) {
  constexpr int kFields = 5000;
  const Node schema =
      Compile("#Zone: \"\"" + Steps(" | \"zone{0}\"", 600) + "\n#P: {\n" +
              Steps("n{0}?: int & >=1 & <=10 | *5\n", kFields) + "zones?: [...#Zone]}\nx: #P");
  // Each of the 1000 elements names the last of 600 alternatives, the worst place for a search
  // from the front. The limits above must leave room for this.
  Object values{{"zones", Array(1000, "zone600")}};
  for (int i = 1; i <= kFields; ++i) values[fmt::format("n{}", i)] = 7;
  // The 7s lie within 1 to 10 and replace the default 5, so the export must equal the input
  // exactly.
  EXPECT_EQ(schema.Fill({"x"}, values).Lookup({"x"}).Export(), values);
}

}  // namespace
}  // namespace quarx::cue
