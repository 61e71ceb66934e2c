// What charts do not reach. The language and its functions are compared with Helm in tests/interop/render.
#include "lib/tmpl/template.h"

#include <sstream>

#include "tests/support/matchers.h"

namespace quarx::tmpl {
namespace {

// Renders the text against one fixed document. It holds the same number as 1000000 and as 1e6, so
// a test can tell an integer from a floating-point value.
std::string Fill(std::string_view text, const Options& options = {}) {
  return Template("t", text, options)
      .Execute(data::ParseJson(R"({"items": [{"n": 1000000}, {"n": 1e6}], "s": "abc"})"));
}

TEST(Template, WorksOnJson) {
  // The digits of 1000000 survive because it is read as an integer, while 1e6 is read as floating
  // point and prints as 1e+06.
  EXPECT_EQ(Fill("{{ range .items  }}{{ .n }} {{ end }}"), "1000000 1e+06 ");
  EXPECT_EQ(Fill("{{ eq (index .items 0).n 1000000 }} {{ slice .s 1 2 }} {{ slice .items 1 | len }}"),
            "true b 1");
}

TEST(Template, MissingKeys) {
  // By default even a step into a missing key yields no value; under kZero the same step from .a
  // to .b is an error.
  EXPECT_EQ(Fill("{{ .a }} {{ .a.b }}"), "<no value> <no value>");
  EXPECT_THAT(ErrorOf([] { Fill("{{ .a.b }}", {.missing_key = MissingKey::kZero}); }),
              HasSubstr("nil pointer evaluating"));
  EXPECT_EQ(ErrorOf([] { Fill("\n {{ .a }}", {.missing_key = MissingKey::kError}); }),
            R"(template: t:2:4: executing "t" at <.a>: map has no entry for key "a")");
}

TEST(Template, HasOnlyTheFunctionsAskedFor) {
  EXPECT_EQ(ErrorOf([] { Fill("{{ upper .s }}"); }), R"(template: t:1: function "upper" not defined)");
  Options options{.library = Library::kCommon};
  // A piped value arrives as the last argument, so second gets 1 and "abc" and returns "abc".
  options.functions["second"] = [](std::span<const Value> arguments) { return arguments[1]; };
  EXPECT_EQ(Fill("{{ .s | second 1 | upper }}", options), "ABC");
}

TEST(Template, WritesWhatCameBeforeAFailure) {
  std::ostringstream out;
  EXPECT_THAT(ErrorOf([&] { Template("t", "before{{ len 1 }}after").Execute(out, nullptr); }),
              HasSubstr("len of type int"));
  // Output is written while the template runs, so a caller's stream keeps the text that precedes
  // the error.
  EXPECT_EQ(out.str(), "before");
}

TEST(Template, RunawaysEndInAnError) {
  const std::string cycle = R"({{ $d := dict }}{{ $_ := set $d "d" $d }})";
  // The sizes lie well past the limits: 999 prints of 999999 bytes make about 999 MB against
  // 104857600 bytes, and the last case runs 3000 * 3000 = 9 million inner rounds.
  const std::pair<std::string, const char*> cases[] = {
      {R"({{ define "a" }}{{ template "a" }}{{ end }}{{ template "a" }})", "maximum template depth"},
      {"{{ " + Repeat("(", 100'000), "nested too deeply"},
      {Repeat("{{ if 1 }}", 100'000), "nested too deeply"},
      {cycle + "{{ $d }}", "contains itself"},
      {cycle + "{{ toYaml $d }}", "contains itself"},
      {cycle + "{{ deepCopy $d }}", "contains itself"},
      {cycle + R"({{ $e := dict }}{{ $_ := set $e "d" $e }}{{ merge $d $e }})", "contains itself"},
      {"{{ $l := list }}{{ range until 100000 }}{{ $l = list (dict 1 $l) }}{{ end }}{{ $l }}",
       "nested too deeply"},
      {"{{ repeat 9223372036854775807 `ab` }}", "more than 100 MiB"},
      {"{{ indent 999999999 `a` }}", "more than 100 MiB"},
      {"{{ $s := repeat 999999 `a` }}{{ range until 999 }}{{ $s }}{{ end }}", "more than 100 MiB"},
      {"{{ $s := repeat 99999 `a` }}{{ regexReplaceAll `a` $s $s }}", "more than 104857600 bytes"},
      {"{{ until 999999999999 }}", "more than 4194304 items"},
      // The texts use up most of the budget quickly, and the loops the rest.
      {"{{ $s := repeat 1000000 `a` }}{{ range until 2130 }}{{ $_ := repeat 1 $s }}{{ end }}"
       "{{ $l := until 3000 }}{{ range $l }}{{ range $l }}{{ end }}{{ end }}",
       "too much work"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_THAT(ErrorOf([&] { Fill(text, {.library = Library::kCommon}); }), HasSubstr(error))
        << text.substr(0, 100);
  }
}

}  // namespace
}  // namespace quarx::tmpl
