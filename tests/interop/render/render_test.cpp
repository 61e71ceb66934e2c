// render-chart against `helm template`, byte for byte.
#include <fmt/core.h>

#include "tests/support/program.h"

namespace quarx {
namespace {

std::string TestData(std::string_view name) {
  return SourcePath(JoinPath("tests/interop/render/testdata", name));
}

Strings ReadCases(std::string_view name) {
  Strings lines = SplitLines(ReadFile(TestData(name)));
  std::erase_if(lines, [](const std::string& line) { return line.empty() || line.starts_with('#'); });
  return lines;
}

class RenderTest : public ProgramTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER("helm");
    env["TZ"] = "Asia/Tokyo";
    Write("probe/Chart.yaml",
          "{apiVersion: v2, name: probe, version: 1.0.0, keywords: [a], annotations: {a: b}}");
    Write("probe/values.yaml", ReadFile(TestData("values.yaml")));
  }

  ProgramResult Ours(const std::string& arguments) const {
    return RunProgram(InHome(BuiltProgram("render-chart"), arguments));
  }

  void ExpectSameOutput(const std::string& arguments) const {
    const ProgramResult theirs = Helm("template " + arguments);
    const ProgramResult ours = Ours(arguments);
    ASSERT_THAT(theirs, Succeeds());
    ASSERT_THAT(ours, Succeeds());
    EXPECT_EQ(ours.out, theirs.out) << arguments;
  }

  void ExpectSameFailure(const std::string& arguments) const {
    const ProgramResult theirs = Helm("template " + arguments);
    ASSERT_THAT(theirs, Fails("Error: "));
    EXPECT_THAT(Ours(arguments), Fails(theirs.err.substr(0, theirs.err.find('\n') + 1)));
  }
};

TEST_F(RenderTest, TheStarterChart) {
  ASSERT_THAT(Helm("create starter"), Succeeds());
  ExpectSameOutput("web starter");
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
  ExpectSameFailure(shop + " --kube-version 1.24");
  ExpectSameFailure("Web_1 " + TestData("shop"));
}

TEST_F(RenderTest, AChartWithoutDocuments) { ExpectSameOutput("r probe"); }

TEST_F(RenderTest, EveryConstructAndFunction) {
  size_t count = 0;
  for (const std::string& expression : ReadCases("expressions.txt")) {
    // Each is shown as a quoted text, so that any result is valid YAML and none of its white space is
    // trimmed.
    const std::string name = fmt::format("case{:03}", ++count);
    Write("probe/templates/_" + name, expression);
    Write("probe/templates/" + name,
          fmt::format(R"(result: {{{{ include "probe/templates/_{}" . | quote }}}})", name));
  }
  ExpectSameOutput("r probe");
}

TEST_F(RenderTest, Failures) {
  for (const std::string& text : ReadCases("failures.txt")) {
    SCOPED_TRACE(text);
    Write("probe/templates/bad.yaml", "\n" + text);
    ExpectSameFailure("r probe");
  }
}

}  // namespace
}  // namespace quarx
