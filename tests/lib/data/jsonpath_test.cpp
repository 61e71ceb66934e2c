/*
 * Runs path templates against small documents and compares the rendered text, the nodes found or
 * the error raised. Text outside braces is copied through, and several matches of one path are
 * joined with spaces. A missing key renders as nothing by default, while MissingKeys::kFail turns
 * it into an error.
 */
#include "lib/data/jsonpath.h"

#include "lib/data/json.h"
#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx::data {
namespace {

// The key a.b and the text a) hold characters that paths and filters use themselves, so they show
// whether escapes and quotes are honoured. The last item has neither v nor t, for steps that find
// nothing.
Value Document() {
  return ParseYaml("{m: {a.b: 1, z: null}, l: [{k: 1, v: 'a)'}, {k: 2, v: b, t: true}, {k: 3.5}], e: []}");
}

TEST(JsonPath, Renders) {
  const std::pair<const char*, const char*> kCases[] = {
      {"m={$.m} {.m.z}{.none.x}{.e[*]}", R"(m={"a.b":1,"z":null} null)"},
      {R"({.m.a\.b}|{.m['a\.b']}|{.m['a.b']}|{.m.*})", "1|1||1 null"},
      {"{.l[-1].k}|{.l[1:].k}|{.l[::2].k}|{.l[2, 0].k}", "3.5|2 3.5|1 3.5|3.5 1"},
      {"{.l[*]['k','v']}", "1 2 3.5 a) b"},
      {"{..k}", "1 2 3.5"},
      {R"x({.l[?(@.t)].k}|{.l[?(@.v == "a)")].k}|{.l[?(@.v!='b')].k}|{.l[?(@.t==true)].k})x", "2|1|1|2"},
      {"{.l[?(@.k>=2)].k}|{.l[?(@.k<2)].k}", "2 3.5|1"},
      {R"({range .l[:2]}{range .*}<{@}>{end}{"}\n"}{end}{range .e[*]}x{end}.)", "<1><a)>}\n<2><true><b>}\n."},
  };
  for (const auto& [text, output] : kCases) EXPECT_EQ(JsonPath(text).Render(Document()), output) << text;
}

TEST(JsonPath, FindsByBareExpressions) {
  const Value document = Document();
  for (const char* expression : {"l[0]", ".l[0]", "$.l[0]", "{l[0]}", "$['l'][0]"}) {
    // Find gives addresses inside the document, not copies, so the document has to outlive the
    // result.
    EXPECT_THAT(JsonPath::FromExpression(expression).Find(document),
                ElementsAre(GetArray(document, {"l"}).data()));
  }
}

TEST(JsonPath, ReportsFaults) {
  const std::pair<std::string, const char*> kCases[] = {
      {"{.l", "unclosed action"},
      {"{.l[0}", "unterminated array"},
      {"{\"a}", "unterminated quoted string"},
      {"{.l[a]}", "invalid array index a"},
      {"{.l[::0]}", "step must be > 0"},
      {"{.l[?(@.k=1)]}", "unrecognized filter operator ="},
      {"{foo}", "unrecognized identifier foo"},
      {"{end}", "not in range, nothing to end"},
      {Repeat("{range @}", 10'000), "ranges are nested too deeply"},
      {"{.none}", "none is not found"},
      {"{.l[3]}", "array index out of bounds: index 3, length 3"},
      {"{.l[1:5]}", "array index out of bounds: index 4, length 3"},
      {"{.m[0]}", "object is not array or slice"},
      {"{.l[?(@.k=='1')]}", "incompatible types for comparison"},
  };
  for (const auto& row : kCases) {
    // Parsing and rendering share one lambda, since some rows fail in the path's text and others
    // on the document.
    EXPECT_EQ(ErrorOf([&] { JsonPath(row.first, MissingKeys::kFail).Render(Document()); }), row.second);
  }
}

TEST(JsonPath, PathsThatMultiplyEndInAnError) {
  // Fifty [0,0] steps would give 2^50 matches. The last path has just 11, but 2^11 = 2048 matches
  // of a 100,000 character text come to about 205 million characters of output.
  const Value document = ParseJson(Repeat("[", 60) + '"' + Repeat("x", 100'000) + '"' + Repeat("]", 60));
  for (const std::string& text : {"{" + Repeat("[0,0]", 50) + "}", "{" + Repeat("..*", 30) + "}",
                                  Repeat("{range [0,0]}", 30), "{" + Repeat("[0,0]", 11) + "}"}) {
    EXPECT_EQ(ErrorOf([&] { JsonPath(text).Render(document); }), "the path takes too much work to follow")
        << text;
  }
}

}  // namespace
}  // namespace quarx::data
