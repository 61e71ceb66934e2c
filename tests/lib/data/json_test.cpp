/*
 * Feeds short JSON texts to the parser, the member visitor and the path helpers, and compares what
 * comes out as text, as an error message or as an address. Tables of input and expected output are
 * run by a loop that parses and writes back, so one row covers reader and writer together. The
 * path test edits one parsed value step by step, so its later checks rest on the earlier edits.
 */
#include "tests/support/matchers.h"

namespace quarx::data {
namespace {

TEST(Json, WritesAsGoDoes) {
  // Keys come out sorted, and the second b replaces the first. 1e20 and 1e-6 are written in plain
  // digits, while 1e21 and 1e-7 turn to exponents.
  const std::pair<const char*, const char*> kCases[] = {
      {R"({"b":1,"a":[],"b":{}})", R"({"a":[],"b":{}})"},
      {"[1.0,0.1,1e6,1e20,1e21,1e-6,1e-7,-0.0]",
       "[1,0.1,1000000,100000000000000000000,1e+21,0.000001,1e-7,-0]"},
      {"[2.2250738585072011e-308,0.30000000000000004]", "[2.225073858507201e-308,0.30000000000000004]"},
      {"[9223372036854775807,18446744073709551615]", "[9223372036854775807,18446744073709551615]"},
      {"1.5", "1.5"},
      {R"("<é>\u2028\u0001\t\"\ud83d\ude00")", R"("\u003cé\u003e\u2028\u0001\t\"😀")"},
  };
  for (const auto& [in, out] : kCases) EXPECT_EQ(ToJson(ParseJson(in)), out);
  // The parser refuses this byte, so the value is built directly to reach the writer, which puts
  // U+FFFD in its place.
  EXPECT_EQ(ToJson(Value("a\xff")), R"("a\ufffd")");
  EXPECT_EQ(ToJson(ParseJson(R"({"a":[1,{}],"b":[]})"), {.indent = "  "}),
            "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": []\n}");
}

TEST(Json, RefusesBadInput) {
  const std::pair<std::string, const char*> kCases[] = {
      {"", "unexpected end"},
      {"{\"a\":", "unexpected end"},
      {"{\n  a:1}", "line 2, column 3"},
      {"{} x", "invalid JSON"},
      {"\"\xff\"", "invalid UTF-8"},
      {"[1e999]", "overflow"},
      {std::string(10'000, '['), "too deep"},
  };
  for (const auto& row : kCases) EXPECT_THAT(ErrorOf([&] { ParseJson(row.first); }), HasSubstr(row.second));
}

// Members inside lists are part of the list; a repeated key gives each of its values.
TEST(Json, VisitsEveryMemberOutsideListsInTheOrderOfTheText) {
  // b comes after the members inside it, and holds just the last of its two a values.
  std::vector<std::string> seen;
  VisitJsonMembers(R"({"a": 1, "b": {"a": "x", "a": [{"c": 1, "c": 2}]}, "a": 1.5, "a": {}})",
                   [&](const Strings& keys, const Value& value) {
                     seen.push_back(Join(keys, "/") + "=" + ToJson(value));
                   });
  EXPECT_THAT(seen,
              ElementsAre("a=1", R"(b/a="x")", R"(b/a=[{"c":2}])", R"(b={"a":[{"c":2}]})", "a=1.5", "a={}"));
  const auto ignore = [](const Strings&, const Value&) {};
  EXPECT_THAT(ErrorOf([&] { VisitJsonMembers(R"({"a": 1} 2)", ignore); }),
              HasSubstr("text after the end of the document"));
  EXPECT_THAT(ErrorOf([&] { VisitJsonMembers(R"({"a": [1e999]})", ignore); }), HasSubstr("overflow"));
  EXPECT_THAT(ErrorOf([&] { VisitJsonMembers(std::string(10'000, '['), ignore); }), HasSubstr("too deep"));
}

TEST(Value, PathsForgiveOtherShapes) {
  Value value = ParseJson(R"({"a":{"b":"x","c":2.0,"d":1},"e":5})");
  EXPECT_EQ(GetString(value, {"a", "b"}), "x");
  EXPECT_EQ(GetInt(value, {"a", "c"}), 2);
  EXPECT_EQ(GetString(value, {"e", "f"}), "");
  // e holds the number 5, which gives way to an object so that f has a place.
  Set(value, {"e", "f"}, true);
  EXPECT_TRUE(Remove(value, {"a", "b"}));
  EXPECT_FALSE(Remove(value, {"a", "b", "z"}));
  EXPECT_EQ(ToJson(value, {.keys = KeyOrder::kAsGiven}), R"({"a":{"c":2,"d":1},"e":{"f":true}})");
  EXPECT_TRUE(Equal(ParseJson("[1]"), ParseJson("[1.0]")));
  // 2^53 + 1 becomes 2^53 as a double, so comparing the two as doubles would call them equal.
  EXPECT_FALSE(Equal(ParseJson("9007199254740993"), ParseJson("9007199254740992.0")));
}

TEST(Value, SettingAKeyThatIsThereMovesNoMember) {
  Value full = ParseJson(R"({"a": 1, "b": 2})");
  const Value* other = Find(full, {"b"});
  Set(full, {"a"}, 3);
  EXPECT_EQ(Find(full, {"b"}), other);
}

}  // namespace
}  // namespace quarx::data
