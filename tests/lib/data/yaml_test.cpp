/*
 * Covers reading YAML into values, writing values as YAML, splitting streams and setting one key
 * in a text without rewriting the rest. Expected results are given as JSON or as exact YAML text,
 * so quoting, line breaks and indents count. Several tests also parse what was written, which
 * shows that the chosen style keeps the value.
 */
#include "lib/data/yaml.h"

#include "tests/support/matchers.h"

namespace quarx::data {
namespace {

TEST(Yaml, ReadsAsKubectlDoes) {
  // tRUE is not among the accepted spellings of a boolean and stays text. A leading 0 means octal,
  // so 010 is 8, yet 08 is no octal number and is read as decimal 8. 1e999 does not fit a double
  // and stays text. Keys become text after they are resolved: on gives true and 0x10 gives 16.
  // When << lists several maps the first one wins, so k is 1; a quoted << is an ordinary key.
  const std::pair<const char*, const char*> kCases[] = {
      {"# nothing", "null"},
      {"[yes, Off, y, N, tRUE, ~, Null, 'no', !!str 1, !!float 2, !other 3]",
       R"([true,false,true,false,"tRUE",null,null,"no","1",2,"3"])"},
      {"[010, 0o17, 0x1F, 0b11, 1_000, +5, 08, 1e3, .5, 1.10, 18446744073709551615]",
       "[8,15,31,3,1000,5,8,1000,0.5,1.1,18446744073709551615]"},
      {"[1.2.3, 1e999, 2024-01-02, 1:30, -inf, !!binary aGk=]",
       R"(["1.2.3","1e999","2024-01-02","1:30","-inf","hi"])"},
      {"{1: a, on: b, 0x10: c, 1.5: d, z: 1, z: 2}", R"({"1":"a","true":"b","16":"c","1.5":"d","z":2})"},
      {"[&a {k: 1, l: 1}, &b {k: 2, m: 2}, {<<: [*a, *b], l: 3}, {'<<': *a}]",
       R"([{"k":1,"l":1},{"k":2,"m":2},{"k":1,"m":2,"l":3},{"\u003c\u003c":{"k":1,"l":1}}])"},
      {"a: 1\n---\nb: 2", R"({"a":1})"},
  };
  for (const auto& [yaml, json] : kCases) {
    EXPECT_EQ(ToJson(ParseYaml(yaml), {.keys = KeyOrder::kAsGiven}), json);
  }
  // The default typing turns 1.0 into an integer; kDirect keeps it a double.
  EXPECT_TRUE(ParseYaml("1.0").is_int64());
  EXPECT_TRUE(ParseYaml("1.0", {.typing = YamlTyping::kDirect}).is_double());
}

// Also when a text is read again with its brackets masked, each member comes once.
TEST(Yaml, GivesEveryMemberOfTheFirstDocumentOutsideLists) {
  // A map follows its own members, and a repeated c is given twice although b keeps just the last.
  // An alias gives the member that holds it but not the members inside, so there is w and no w/k.
  const std::pair<const char*, const char*> kCases[] = {
      {"a: 1\nb: {c: 2, c: 3}\na: [{d: 4}]\n---\ne: 5",
       R"([[["a"],1],[["b","c"],2],[["b","c"],3],[["b"],{"c":3}],[["a"],[{"d":4}]]])"},
      {"x: &x {k: 1}\nw: *x\nz: {<<: *x}",
       R"([[["x","k"],1],[["x"],{"k":1}],[["w"],{"k":1}],[["z"],{"k":1}]])"},
      {"h: [host:]\nh: 2", R"([[["h"],["host:"]],[["h"],2]])"},
  };
  for (const auto& [yaml, json] : kCases) {
    YamlMembers members;
    const Value document = ReadYamlMembers(yaml, {}, members);
    EXPECT_EQ(document, ParseYaml(yaml)) << yaml;
    Array given;
    for (const auto& [keys, value] : members) {
      // Each pair becomes [keys, value], so one comparison checks paths, values and order.
      given.push_back(Array{Array(keys.begin(), keys.end()), value});
    }
    EXPECT_EQ(ToJson(given), json) << yaml;
  }
}

TEST(Yaml, RefusesBadInput) {
  // a1 repeats a0 nine times, a2 does the same with a1, and a9 would stand for 9^9, about 387
  // million, copies of a 100,000 character text.
  std::string bomb = "- &a0 " + std::string(100'000, 'x') + "\n";
  for (int i = 1; i < 10; ++i) {
    bomb += fmt::format("- &a{} [{}]\n", i, Repeat(fmt::format("*a{},", i - 1), 9));
  }
  // As written, no entry nests much beyond 300. Putting b, itself 300 deep, inside 300 more
  // brackets gives 600, so depth has to be counted through aliases.
  const std::string deep = Repeat("[", 300) + "*a" + Repeat("]", 300);
  const std::pair<std::string, const char*> kCases[] = {
      {"a: 1\nb: c: d", "yaml: line 2: mapping values are not allowed in this context"},
      {"a: \xff", "invalid leading UTF-8 octet"},
      {"a: *b", "unknown anchor 'b' referenced"},
      {"&a [*a]", "anchor 'a' value contains itself"},
      {"<<: 1", "map merge requires map"},
      {"[a]: 1", "invalid map key"},
      {"!!int x", "cannot decode !!str `x` as a !!int"},
      {"a: .inf", "unsupported value: +Inf"},
      {std::string(10'000, '['), "exceeded max depth"},
      {Repeat("- ", 10'000), "exceeded max depth"},
      {"- &a 1\n- &b " + deep + "\n- " + ReplaceAll(deep, "*a", "*b"), "exceeded max depth"},
      {bomb, "excessive aliasing"},
  };
  for (const auto& row : kCases) EXPECT_THAT(ErrorOf([&] { ParseYaml(row.first); }), HasSubstr(row.second));
  EXPECT_THAT(ErrorOf([] { ParseYaml("a: 1\na: 2", {.duplicate_keys = DuplicateKeys::kFail}); }),
              EndsWith("line 2: key \"a\" already set in map"));
}

TEST(Yaml, SplitsStreams) {
  // A --- splits just at the start of a line and before a space or line end, so the indented one
  // is block text and ---b is a key. Separators with nothing between them give no document.
  const char* stream = "---\na: |\n  ---\n--- # note\n---\n\n--- [1]\n---\r\n---b: 2";
  EXPECT_THAT(SplitYamlDocuments(stream), ElementsAre("a: |\n  ---\n", "# note\n", "[1]\n", "---b: 2"));
  // The piece with just a comment gives no value, so four pieces become three values.
  EXPECT_THAT(ParseYamlDocuments(stream),
              ElementsAre(ParseJson(R"({"a":"---\n"})"), ParseJson("[1]"), ParseJson(R"({"---b":2})")));
}

TEST(Yaml, QuotesAsKubectlDoes) {
  // Text is quoted when a YAML reader could take it for something else, such as 22:22 for a base
  // 60 number in YAML 1.1. 2023-02-29 is no real date and stays plain. Line breaks call for a
  // block, unless a space before the break forces double quotes; |2 states the indent for text
  // that starts with a space. Long text folds at the first space past 80 characters.
  const std::pair<std::string, std::string> kCases[] = {
      {"plain é:x#y", "plain é:x#y"},
      {"", R"("")"},
      {"on", R"("on")"},
      {"1e3", R"("1e3")"},
      {"22:22", R"("22:22")"},
      {"2024-02-29T01:02:03Z", R"("2024-02-29T01:02:03Z")"},
      {"2023-02-29", "2023-02-29"},
      {"it's: x", "'it''s: x'"},
      {"--flag", "--flag"},
      {"*", "'*'"},
      {"a\t😀", R"("a\t\U0001F600")"},
      {"a\nb", "|-\n  a\n  b"},
      {" a\n\n", "|2+\n   a\n"},
      {"a \nb", R"("a \nb")"},
      {Repeat("word ", 17) + "end", Repeat("word ", 16) + "word\n  end"},
      {Repeat("x", 80) + "\t  y", '"' + Repeat("x", 80) + "\\t\n  \\ y\""},
      // The separators end a line, so that what follows is indented, but need no escape.
      {"a\u2028b", "'a\u2028  b'"},
      {"'\u2029", "'''\u2029'"},
      {"a\u2028 b", R"("a\L b")"},
      {"a\nb\u2029c", "|-\n  a\n  b\u2029  c"},
      // Behind a byte order mark, every character is escaped.
      {"\uFEFFé\u00A0b c", R"("\uFEFF\xE9\_\x62\x20\x63")"},
  };
  for (const auto& [text, yaml] : kCases) {
    EXPECT_EQ(ToYaml(Value(text)), yaml + "\n");
    EXPECT_EQ(ParseYaml(yaml + "\n"), Value(text));
  }
}

// A separator ends a line as a line feed does, so that a block that ends with one ends in the first column.
TEST(Yaml, KeepsTextBesideSeparatorsAsKubectlAndHelmDo) {
  // |+ keeps the line breaks at the end, |- means there is none, and a plain | stands for one.
  // Where a separator ends the block it does the work of the line feed, so none is added. kCompact
  // puts text with a tab in double quotes; kPretty keeps it in a block where it can.
  const std::tuple<std::string, YamlLayout, std::string> kCases[] = {
      {"two\nlines\n\u2029", YamlLayout::kCompact, "|+\n  two\n  lines\n\u2029"},
      {"x\n\u2028", YamlLayout::kCompact, "|+\n  x\n\u2028"},
      {"x\n\u2028\n", YamlLayout::kCompact, "|+\n  x\n\u2028\n"},
      {"a\u2029\n\u2029", YamlLayout::kCompact, "|+\n  a\u2029\n\u2029"},
      {"\u2029\n", YamlLayout::kCompact, "|2+\n\u2029\n"},
      {"\n\u2028", YamlLayout::kCompact, "|2+\n\n\u2028"},
      {"\u2028a\nb", YamlLayout::kCompact, "|2-\n\u2028  a\n  b\n"},
      {"a\n\u2029 b\n", YamlLayout::kCompact, "|\n  a\n\u2029   b\n"},
      {"a\u2028\nb", YamlLayout::kCompact, "|-\n  a\u2028\n  b\n"},
      {"a\t\n\u2028", YamlLayout::kCompact, "\"a\\t\\n\\L\"\n"},
      {"a\t\n\u2028", YamlLayout::kPretty, "|+\n  a\t\n\u2028"},
      {"x\n\t\u2028", YamlLayout::kPretty, "|\n  x\n  \t\u2028"},
      // A tab rules out single quotes, which would drop it before the separator.
      {"é\t\u2028", YamlLayout::kPretty, "\"é\\t\\L\"\n"},
      {"\u2028\t", YamlLayout::kPretty, "\"\\L\\t\"\n"},
  };
  for (const auto& [text, layout, yaml] : kCases) {
    // z comes right after the text, so a block that ends in the wrong place would swallow it or
    // break the parse.
    const std::string written = ToYaml(Object{{"k", text}, {"z", 1}}, {.layout = layout});
    EXPECT_EQ(written, "k: " + yaml + "z: 1\n") << ToJson(Value(text));
    EXPECT_EQ(ParseYaml(written).at("k"), Value(text)) << ToJson(Value(text));
  }
}

TEST(Yaml, Styles) {
  const Value value = ParseJson(R"({"a10":[{"k":[],"l":1e6},[null]],"a9":{},"_":"x\n\ty"})");
  // Digits in keys compare as numbers, which puts a9 before a10.
  EXPECT_EQ(ToYaml(value), "_: \"x\\n\\ty\"\na9: {}\na10:\n- k: []\n  l: 1000000\n- - null\n");
  EXPECT_EQ(ToYaml(value, kPrettyYaml),
            "_: |-\n  x\n  \ty\na9: {}\na10:\n  - k: []\n    l: 1e+06\n  - - null\n");
  EXPECT_THAT(ToYaml(value, {.keys = KeyOrder::kAsGiven}), StartsWith("a10:"));
  // As a key, << would be read as a merge, so it is quoted; as a value it may stay plain.
  EXPECT_EQ(ToYaml(ParseJson(R"({"<<":"<<"})")), "\"<<\": <<\n");
  // Letters of every script come last; other characters, whatever their script, before them.
  EXPECT_EQ(ToYaml(ParseJson(R"({"é":1,"a":2,"😀":3,"-":4})")), "'-': 4\n\"\\U0001F600\": 3\na: 2\né: 1\n");

  // Items appended one at a time must give the same text as writing the list at once.
  std::string list = "items:\n";
  AppendYamlItem(list, value);
  AppendYamlItem(list, value);
  EXPECT_EQ(list, ToYaml(Object{{"items", Array{value, value}}}));
}

TEST(Yaml, SetsAKeyInPlace) {
  // Text around the value stays, with its comments, CRLF and byte order mark. A new key goes at
  // the end of the first document, before the next ---, at the indent of the map. A repeated reg
  // is set in both places. When a line is added behind a block that lacks a final line feed, the
  // block's | becomes |-, as hello would otherwise gain a line feed.
  const std::pair<const char*, const char*> kCases[] = {
      {"", "reg: new.example\n"},
      {"# only a comment", "# only a comment\nreg: new.example\n"},
      {"~ # none yet\n", "reg: new.example # none yet\n"},
      {"# head\nmine: 1 # why\n\n# tail\n", "# head\nmine: 1 # why\n\n# tail\nreg: new.example\n"},
      {"a: 1", "a: 1\nreg: new.example\n"},
      {"a: 1\r\nreg: old\r\n", "a: 1\r\nreg: new.example\r\n"},
      {"\xEF\xBB\xBFé: 'ü' # über\nreg: old # here\nz: 2\n",
       "\xEF\xBB\xBFé: 'ü' # über\nreg: new.example # here\nz: 2\n"},
      {"reg:\nz: 2\nreg: \"x\"\n", "reg: new.example\nz: 2\nreg: new.example\n"},
      {"reg:\n  - a\n  - b\n# kept\nz: [1]\n", "reg:\n  new.example\n# kept\nz: [1]\n"},
      {"reg: |\n  two\n  lines\nz: 1\n", "reg: new.example\nz: 1\n"},
      {"  a:\n    b: 1\n", "  a:\n    b: 1\n  reg: new.example\n"},
      {"a: 1\n---\nb: 2\n", "a: 1\nreg: new.example\n---\nb: 2\n"},
      {"{\"a\": 1}\n", "{\"a\": 1, \"reg\": \"new.example\"}\n"},
      {"{}", "{\"reg\": \"new.example\"}"},
      {"{a: 1, }", "{a: 1, \"reg\": \"new.example\"}"},
      {"{\"reg\": [1, 2], \"a\": 1}", "{\"reg\": \"new.example\", \"a\": 1}"},
      {"{reg, a: 1}", "{reg: \"new.example\", a: 1}"},
      {"{? reg}", "{? reg: \"new.example\"}"},
      {"z: 1\n? reg\n", "z: 1\n? reg\n: new.example\n"},
      {"  z: 1\n  ? reg # none\n  y: 2", "  z: 1\n  ? reg # none\n  : new.example\n  y: 2"},
      {"? reg\n:\n", "? reg\n: new.example\n"},
      {"? helm\n: http://h\nnote:\n", "? helm\n: http://h\nnote:\nreg: new.example\n"},
      {"reg:\n- a\n- b\nz: 1\n", "reg:\n  new.example\nz: 1\n"},
      {"motd: |\n  hello", "motd: |-\n  hello\nreg: new.example\n"},
      {"motd: !!str >+2 # kept\n   hello", "motd: !!str >2- # kept\n   hello\nreg: new.example\n"},
      {"motd: |-\n  hello", "motd: |-\n  hello\nreg: new.example\n"},
      {"motd: |\n  hello\n", "motd: |\n  hello\nreg: new.example\n"},
      {"motd: |+\n  hello\u2028", "motd: |+\n  hello\u2028reg: new.example\n"},
  };
  for (const auto& [before, after] : kCases) {
    const std::string edited = SetYamlKey(before, "reg", "new.example");
    EXPECT_EQ(edited, after) << before;
    EXPECT_EQ(GetString(ParseYaml(edited), {"reg"}), "new.example") << before;
  }
  // A match that ignores case keeps the key as it was spelled; an exact match finds none and adds
  // reg.
  EXPECT_EQ(SetYamlKey("REG: old\n", "reg", "x", KeyCase::kIgnored), "REG: x\n");
  EXPECT_EQ(SetYamlKey("REG: old\n", "reg", "x"), "REG: old\nreg: x\n");
  EXPECT_EQ(SetYamlKey("a: 1\n", "b", "two\nlines"), "a: 1\nb: \"two\\nlines\"\n");
  EXPECT_EQ(SetYamlKey("a: 1\n", "b: c", ParseJson(R"({"k":[1]})")), "a: 1\n'b: c': {k: [1]}\n");
  // << is quoted so that it stays a key and does not merge. Inside braces, text with a comma, a
  // final colon or a leading question mark is quoted too.
  EXPECT_EQ(SetYamlKey("a: 1\n", "<<", ParseYaml("{k: 1, j: ['x,y', 'z:', '?a', \"\\u0085\"]}")),
            "a: 1\n\"<<\": {j: ['x,y', 'z:', '?a', \"\\N\"], k: 1}\n");
  EXPECT_EQ(SetYamlKey("a: 1\n", "line\u2028break", "x"), "a: 1\n\"line\\Lbreak\": x\n");
  EXPECT_EQ(SetYamlKey("a: 1\n", "a", ParseJson("[1]")), "a: [1]\n");
  const std::string long_key(129, 'k');
  // A key this long takes the ? form, with the value on a line of its own at the same indent.
  EXPECT_EQ(SetYamlKey("  a: 1\n", long_key, "x"), fmt::format("  a: 1\n  ? {}\n  : x\n", long_key));
  EXPECT_EQ(ErrorOf([] { SetYamlKey("[1]", "reg", "x"); }), "yaml: expected a map, found array");
  EXPECT_THAT(ErrorOf([] { SetYamlKey("a: [1", "reg", "x"); }), StartsWith("yaml: line 1: "));
  EXPECT_EQ(ErrorOf([] { SetYamlKey("note: \"it\\'s mine\"\n", "reg", "x"); }),
            "yaml: found unknown escape character");
}

TEST(Yaml, RefusesAnEditThatChangesWhatItDoesNotSet) {
  // Values that an alias repeats.
  const char* const kCases[] = {
      "reg: &r old\nz: *r\n",
      "a: &r first\nreg: &r second\nz: *r\n",
  };
  // Setting reg would drop its anchor. In the first text z would then refer to nothing; in the
  // second it would still parse but change from second to first, so a parse alone does not show
  // the damage.
  for (const char* before : kCases) {
    EXPECT_EQ(ErrorOf([&] { SetYamlKey(before, "reg", "x"); }),
              "yaml: reg cannot be set in place without changing the rest of the text")
        << before;
  }
}

}  // namespace
}  // namespace quarx::data
