// render-chart against `helm template`, byte for byte.
#include <fmt/core.h>

#include "tests/support/program.h"

namespace quarx {
namespace {

// Renders a chart with render-chart and with helm template under the same arguments and compares
// standard output, or standard error where the chart must be refused. SetUp writes a small chart,
// probe, into the test's home; tests add templates, values or a schema to it or bring charts of
// their own, then call ExpectSameOutput or ExpectSameFailure. Helm runs first in both and decides:
// if it does not succeed or fail as the test expects, the comparison is not made. Longer lists of
// cases are read from testdata, a line each.
std::string TestData(std::string_view name) {
  return SourcePath(JoinPath("tests/interop/render/testdata", name));
}

Strings ReadCases(std::string_view name) {
  Strings lines = SplitLines(ReadFile(TestData(name)));
  // Only a line that is quite empty or has # as its very first character is dropped; one of blanks
  // is a case.
  std::erase_if(lines, [](const std::string& line) { return line.empty() || line.starts_with('#'); });
  return lines;
}

class RenderTest : public ProgramTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER("helm");
    // Nine hours from UTC, so a time printed in the wrong zone shows.
    env["TZ"] = "Asia/Tokyo";
    Write("probe/Chart.yaml",
          "{apiVersion: v2, name: probe, version: 1.0.0, keywords: [a], annotations: {a: b}}");
    Write("probe/values.yaml", ReadFile(TestData("values.yaml")));
  }

  ProgramResult Ours(const std::string& arguments) const {
    // There is no subcommand: render-chart takes what follows "helm template".
    return RunProgram(InHome(BuiltProgram("render-chart"), arguments));
  }

  // Each case becomes a template of its own, shown as a quoted text, so that any result is valid YAML and
  // none of its white space is trimmed.
  void WriteCases(std::string_view file) {
    size_t count = 0;
    for (const std::string& expression : ReadCases(file)) {
      const std::string name = fmt::format("case{:03}", ++count);
      // The underscore keeps Helm from printing this file as a document of its own; it can still
      // be included by its path, as the second file does. The first case makes _case001 and
      // case001, and the number tells which expression differs.
      Write("probe/templates/_" + name, expression);
      Write("probe/templates/" + name,
            fmt::format(R"(result: {{{{ include "probe/templates/_{}" . | quote }}}})", name));
    }
  }

  void ExpectSameOutput(const std::string& arguments) const {
    const ProgramResult theirs = Helm("template " + arguments);
    const ProgramResult ours = Ours(arguments);
    // An ASSERT in a helper leaves only the helper; the test goes on with its next call.
    ASSERT_THAT(theirs, Succeeds());
    ASSERT_THAT(ours, Succeeds());
    EXPECT_EQ(ours.out, theirs.out) << arguments;
  }

  void ExpectSameFailure(const std::string& arguments) const {
    const ProgramResult theirs = Helm("template " + arguments);
    ASSERT_THAT(theirs, Fails("Error: "));
    const ProgramResult ours = Ours(arguments);
    EXPECT_THAT(ours, Fails());
    // The whole message must match, not just the fact of a failure; standard output is not looked
    // at.
    EXPECT_EQ(ours.err, theirs.err) << arguments;
  }
};

TEST_F(RenderTest, TheStarterChart) {
  ASSERT_THAT(Helm("create starter"), Succeeds());
  ExpectSameOutput("web starter");
  // Ingress and autoscaling are off in a chart fresh from helm create, so their templates are
  // rendered only here.
  ExpectSameOutput(
      "web starter -n prod --set ingress.enabled=true,autoscaling.enabled=true,resources.limits.cpu=1");
}

TEST_F(RenderTest, SubchartsFilesHooksAndOrder) {
  const std::string shop = "web " + TestData("shop");
  Write("more.yaml", "{global: {region: south}, cache: {size: 1.5}}");
  ExpectSameOutput(shop);
  ExpectSameOutput(shop +
                   " --include-crds --kube-version 1.27.3-eks-1 -n prod -f more.yaml --set db.size=3000000");
  ExpectSameOutput(shop + " --include-crds --set db.enabled=false");
  // 1.24 is a well-formed version that is refused all the same, 1.x is no version, and Web_1 has a
  // capital and an underscore, which a release name may not have.
  ExpectSameFailure(shop + " --kube-version 1.24");
  ExpectSameFailure(shop + " --kube-version 1.x");
  ExpectSameFailure("Web_1 " + TestData("shop"));
}

// SetUp writes no templates, so there is nothing to render, and that is no failure.
TEST_F(RenderTest, AChartWithoutDocuments) { ExpectSameOutput("r probe"); }

TEST_F(RenderTest, ASchemaKnowsOnlyTheKeywordsOfItsDraft) {
  const auto write_schema = [&](int draft, std::string_view properties) {
    Write("probe/values.schema.json",
          fmt::format(R"({{"$schema": "http://json-schema.org/draft-0{}/schema#", "properties": {}}})", draft,
                      properties));
  };
  // const, contains and propertyNames came with draft 6, so under draft 4 they are unknown words
  // and refuse nothing.
  write_schema(4, R"({"half": {"const": 1}, "list": {"contains": {"type": "boolean"}},
                      "map": {"propertyNames": {"maxLength": 0}}})");
  ExpectSameOutput("r probe");
  // if and then came with draft 7; were they heeded here, "then: false" would refuse any value of
  // half.
  write_schema(6, R"({"half": {"if": {}, "then": false}, "text": {"pattern": "^(?<name>str)$"}})");
  ExpectSameOutput("r probe");
  // The same const as under draft 4, now in force: that it fails here shows that it was ignored
  // there, not met.
  write_schema(6, R"({"half": {"const": 1}})");
  ExpectSameFailure("r probe");
}

TEST_F(RenderTest, AnEmptySchemaIsRefused) {
  // Only a missing file is no schema; a file of white space is refused, in a sub-chart too.
  for (const std::string_view schema : {"", " \n\t", "\r\n", "null"}) {
    Write("probe/values.schema.json", std::string(schema));
    ExpectSameFailure("r probe");
  }
  Write("probe/charts/sub/Chart.yaml", "{apiVersion: v2, name: sub, version: 1.0.0}");
  Write("probe/charts/sub/values.schema.json", "");
  ExpectSameFailure("r probe");
  // The schema of probe is still the last one of the loop, "null", when the sub-chart's is added.
  // With a valid one in its place, only the empty schema of the sub-chart is left to cause the
  // failure.
  Write("probe/values.schema.json", "{}");
  ExpectSameFailure("r probe");
  ExpectSameOutput("r probe --skip-schema-validation");
}

TEST_F(RenderTest, ASchemaIsTheFirstValueOfItsFile) {
  // What follows the first value is never read, though it be no JSON at all.
  const std::pair<std::string_view, bool> renders[] = {
      {"{}x", true},
      {"{} {}", true},
      {"{} x", true},
      {"{}\ngarbage", true},
      {"{}}", true},
      {"{}{", true},
      {"{}\xFF", true},
      {"true x", true},
      {R"({} {"required": ["absent"]})", true},
      {R"({"required": ["absent"]}x)", false},
      {R"({"required": ["absent"]} {})", false},
      {R"({"required": ["absent"]}})", false},
      {"false x", false},
      {"1x", false},
      {"[] x", false},
  };
  // The flag says whether the first value lets the chart through: {"required": ["absent"]} is
  // enforced whatever follows it, and false, 1 and [] fail as schemas or refuse the values.
  for (const auto& [schema, rendered] : renders) {
    SCOPED_TRACE(schema);
    Write("probe/values.schema.json", std::string(schema));
    if (rendered) {
      ExpectSameOutput("r probe");
    } else {
      ExpectSameFailure("r probe");
    }
  }
}

TEST_F(RenderTest, ValuesThroughThreeLevelsOfCharts) {
  // Nulls at every level, tables that meet scalars, and the deep globals that Helm shares between charts.
  const auto write_chart = [&](const std::string& folder, std::string_view rest, std::string_view values) {
    // The chart is named after the last part of its folder, so top/charts/mid becomes mid. For
    // leaf the rest is empty and leaves a comma before the brace, which YAML allows.
    Write(folder + "/Chart.yaml",
          fmt::format("{{apiVersion: v2, name: {}, version: 1.0.0, {}}}", BaseName(folder), rest));
    Write(folder + "/values.yaml", std::string(values));
    // Each chart prints the values as it sees them, so a difference at one level is not hidden by
    // another. The text does not pass through fmt, so its braces are single.
    Write(folder + "/templates/values.yaml", "values: {{ toJson .Values }}");
  };
  // mid is used twice, the second time as twin. The nulls are given for mid alone, so twin must
  // keep the defaults that mid loses.
  write_chart("top", "dependencies: [{name: mid, version: 1.x}, {name: mid, version: 1.x, alias: twin}]",
              "{mid: {own: {a: null, z: null}}, global: {g: {deep: {top: 1}}, none: null}}");
  write_chart("top/charts/mid", "dependencies: [{name: leaf, version: 1.x, condition: leaf.enabled}]",
              "{own: {a: 1, b: null, c: {d: 1}}, leaf: {own: {a: null}}, global: {g: {mid: 1}}}");
  write_chart("top/charts/mid/charts/leaf", "", "{own: {a: 1, c: {d: 1}}, global: {g: {deep: {leaf: 1}}}}");
  ExpectSameOutput("r top");
  // Turns leaf off under twin only, puts a number where mid has a table, and removes a default of
  // the innermost chart and a global by null.
  ExpectSameOutput("r top --set twin.leaf.enabled=false,mid.own=5,mid.leaf.own.c=null,global.g.deep=null");
}

TEST_F(RenderTest, EveryConstructAndFunction) {
  WriteCases("expressions.txt");
  ExpectSameOutput("r probe");
}

TEST_F(RenderTest, ParsedTimesKeepTheZoneOfTheirText) {
  // Unlike Tokyo, Berlin has summer time, so its offset depends on the date. It must be set before
  // the two programs run.
  env["TZ"] = "Europe/Berlin";
  WriteCases("dates.txt");
  ExpectSameOutput("r probe");
}

TEST_F(RenderTest, ChunksOfEverySize) {
  // A size below 0 has a meaning for some lengths of list; where Helm fails, the wording is its runtime's.
  for (const int size : {-3, -1, 0, 2}) {
    for (const int length : {0, 1, 2, 3, 4, 5}) {
      const std::string chunks = fmt::format("chunk {} (until {})", size, length);
      // One file, overwritten for each pair. Size 2 and length 5, for instance, give
      // [[0,1],[2,3],[4]].
      Write("probe/templates/chunks.yaml", "chunks: {{ " + chunks + " | toJson | quote }}");
      const ProgramResult theirs = Helm("template r probe");
      const ProgramResult ours = Ours("r probe");
      EXPECT_EQ(ours.status, theirs.status) << chunks;
      EXPECT_EQ(ours.out, theirs.out) << chunks;
    }
  }
}

TEST_F(RenderTest, ChartYamlOfTheWrongShape) {
  for (const std::string_view extra :
       {"maintainers: [x]", "maintainers: [{NAME: [1]}]", "deprecated: 1", "annotations: {a: [1]}",
        "dependencies: [{name: x, import-values: x}]", "dependencies: [{name: x, tags: [1]}]", "keywords: a",
        "dependencies: [{name: x}]", ": [", "maintainers: [{name: a}, null]",
        "dependencies: [{name: x, alias: a b}, null]", "dependencies: [null, {name: x, alias: a b}]"}) {
    SCOPED_TRACE(extra);
    // In block style, with the extra line last, so that ": [" breaks the file there and nowhere
    // before.
    Write("probe/Chart.yaml", fmt::format("apiVersion: v2\nname: probe\nversion: 1.0.0\n{}\n", extra));
    ExpectSameFailure("r probe");
  }
  Write("probe/Chart.yaml", "{apiVersion: v2, name: probe, version: 1.0.0, deprecated: true}");
  // This chart is valid and only deprecated, so neither helper fits: one skips standard error, the
  // other wants a failure.
  EXPECT_EQ(Ours("r probe").err, Helm("template r probe").err);
}

TEST_F(RenderTest, ValuesThatAreNoTable) {
  // Values pass through JSON, so a file that is no table or holds an infinity is refused as Helm refuses it,
  // in a file given with -f and in the chart's own values.yaml.
  for (const std::string_view values :
       {"[a]", "text", "true", "3", "a: .inf", "a: [1, .nan]", "a: {b: -.Inf}", "a: ["}) {
    SCOPED_TRACE(values);
    Write("bad.yaml", values);
    ExpectSameFailure("r probe -f bad.yaml");
  }
  // Replaces the chart's own file, and no -f is given, so the refusal must come from the chart
  // itself.
  Write("probe/values.yaml", "a: .nan");
  ExpectSameFailure("r probe");
}

TEST_F(RenderTest, OddAssignments) {
  Write("probe/templates/values.yaml", "values: {{ toJson .Values | quote }}");
  for (const std::string_view set :
       {"=1,.a=2,b[1].=3,b[0][0]=4,c.d=5,c.=6,e.f[0]", "a[0]=1,a[1]", "[0]", "a..b[0]"}) {
    // The same text goes to both flags, of which the second reads what follows an equals sign as
    // JSON. The quotes keep brackets from the shell.
    ExpectSameOutput(fmt::format("r probe --set '{}' --set-json '{}'", set, set));
  }
  for (const std::string_view set : {"a.=1", "a[ 1]=1", "a[0]b,c=1", "a=null,a.b=1", "a=x,a[0]"}) {
    // One flag at a time, since the failure of one would hide that of the other.
    ExpectSameFailure(fmt::format("r probe --set '{}'", set));
    ExpectSameFailure(fmt::format("r probe --set-json '{}'", set));
  }
}

TEST_F(RenderTest, NestingOfAssignments) {
  // Helm's bound of 30 counts the keys that a dot follows; indexes, and the keys behind them, are free.
  Write("probe/templates/values.yaml", "values: {{ toJson .Values | quote }}");
  const auto set = [](const std::string& path) { return fmt::format("r probe --set '{}=1'", path); };
  // Each path stays within the bound: 30 times "a." reaches it exactly, and in a[0] with 31 times
  // ".b" the last b has no dot after it, which leaves 30.
  for (const std::string& path :
       {Repeat("a.", 30) + "a", "a" + Repeat("[0]", 32), Repeat("a.", 30) + "a" + Repeat("[0]", 40),
        "a[0]" + Repeat(".b", 31), "a" + Repeat("[0].b", 40), Repeat("a.", 29) + "a[0].b.b"}) {
    ExpectSameOutput(set(path));
  }
  // Each goes one past it: 29 times "a." and then a[0].b.b.b counts 29 + 2 = 31. The path ending
  // in a[x] has a bad index as well, so the order of the two checks matters.
  for (const std::string& path : {Repeat("a.", 31) + "a", Repeat("a.", 31) + "a" + Repeat("[0]", 40),
                                  "a[0]" + Repeat(".b", 32), Repeat("a.", 29) + "a[0].b.b.b",
                                  Repeat("a.", 31) + "a[x]", "a" + Repeat("[0]", 3) + Repeat(".b", 32)}) {
    ExpectSameFailure(set(path));
  }
}

TEST_F(RenderTest, Failures) {
  for (const std::string& text : ReadCases("failures.txt")) {
    SCOPED_TRACE(text);
    // The text starts on the second line, so a message that gives a line has to say 2; a count
    // that ignores the empty first line would show.
    Write("probe/templates/bad.yaml", "\n" + text);
    ExpectSameFailure("r probe");
  }
}

}  // namespace
}  // namespace quarx
