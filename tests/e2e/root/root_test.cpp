#include "tests/support/cluster.h"

namespace quarx {
namespace {

using RootTest = ProgramTest;

TEST_F(RootTest, HelpNeedsNoKubeconfigAndMakesTheHome) {
  Write(".kube/config", "not: [yaml");
  env["QUARX_HOME"] = HomePath("a/b");
  for (const char* line : {"", "--help", "help"}) {
    const ProgramResult help = Quarx(line);
    EXPECT_THAT(help, Succeeds("A Command Line Interface for Dorvane\n\nAvailable Commands:\n"));
    EXPECT_THAT(help.out, Not(HasSubstr("\n  options")));
    EXPECT_EQ(help.err, "");
  }
  EXPECT_EQ(Stat(HomePath("a/b")).permissions, 0750u);
  EXPECT_THAT(Quarx("options"), Succeeds("    -n, --namespace='':\n"));
  EXPECT_EQ(Quarx("options --help").out, "");
}

TEST_F(RootTest, MistakesEndWithStatusOne) {
  EXPECT_THAT(Quarx("clustr"),
              Fails("error: unknown command \"clustr\" for \"quarx\"\n\nDid you mean this?\n\tcluster\n"));
  EXPECT_THAT(Quarx("version --nope"),
              Fails("error: unknown flag: --nope\nSee 'quarx version --help' for usage.\n"));
  EXPECT_THAT(Quarx("playground init --anything"),
              Fails("error: quarx playground init is not available in this version\n"));
  EXPECT_THAT(Quarx("v watch x"), Fails("error: quarx trace is not available in this version\n"));
}

TEST_F(RootTest, DispatchesToThePluginWithTheWholeName) {
  WriteScript("quarx-foo", "echo short");
  WriteScript("quarx-foo-bar", "echo \"own $*\"; cat");
  WriteScript("kubectl-foo-bar", "echo other");
  WriteScript("kubectl-my_tool", "exit 3");
  WriteScript("quarx-version", "echo shadow");

  EXPECT_THAT(Quarx("foo bar --x 1", "input"), Succeeds("own --x 1\ninput"));
  EXPECT_THAT(Quarx("foo baz"), Fails("unknown command \"foo\""));
  EXPECT_THAT(Quarx("my-tool"), Fails("Error: exit status 3\n"));
  EXPECT_THAT(Quarx("-n ns foo"), Fails("Error: flags cannot be placed before plugin name: -n\n"));
  EXPECT_THAT(Quarx("version"), Succeeds("quarx: 1.0.2\n"));
}

TEST_F(RootTest, CompletesPluginsAndAsksTheirCompanions) {
  WriteScript("quarx-my_tool-run", "");
  WriteScript("quarx_complete-my_tool-run", "echo \"got $*\"; echo :4");
  EXPECT_EQ(Quarx("__completeNoDesc my").out, "my-tool\n:4\n");
  EXPECT_EQ(Quarx("__complete my-tool run --a b").out, "got --a b\n:4\n");
}

TEST_F(RootTest, BashScriptCompletesAfterAnEqualsSign) {
  Write(".kube/config", "contexts: [{name: 'arn:prod'}, {name: other}]");
  const std::string script = Write("try.sh", fmt::format(R"(source <({0} completion bash)
      COMP_LINE='{0} --context=arn:p' COMP_POINT=${{#COMP_LINE}}
      __quarx_complete
      echo "${{COMPREPLY[@]}}")",
                                                         BuiltProgram("quarx")));
  EXPECT_EQ(RunProgram(InHome("bash", script)).out, "prod\n");
}

using VersionTest = ClusterTest;

std::string Manager(std::string_view ns, std::string_view version) {
  return fmt::format(R"(
      apiVersion: apps/v1
      kind: Deployment
      metadata:
        name: dorvane
        namespace: {}
        labels:
          app.kubernetes.io/name: dorvane
          app.kubernetes.io/component: apps
          app.kubernetes.io/version: {})",
                     ns, version);
}

TEST_F(VersionTest, WarnsOnlyWhenOnePlatformDiffers) {
  Apply(Manager("default", "1.0.2-beta.3"));
  EXPECT_THAT(Quarx("version --request_timeout 5s").out,
              AllOf(StartsWith("Kubernetes: v1."), EndsWith("Dorvane: 1.0.2-beta.3\nquarx: 1.0.2\n")));
  Apply(Manager("default", "1.0.1"));
  EXPECT_THAT(Quarx("version"),
              Succeeds("WARNING: version difference between quarx (1.0.2) and dorvane (1.0.1) \n"));
  Apply(Manager("kube-system", "0.9.1"));
  EXPECT_THAT(Quarx("version").out, EndsWith("Dorvane: 1.0.1,0.9.1\nquarx: 1.0.2\n"));
}

TEST_F(VersionTest, OutputThatGoesNowhereIsAFailure) {
  for (const char* redirection : {">/dev/full", ">&-"}) {
    const std::string script =
        Write("try.sh", fmt::format("{} version {}", BuiltProgram("quarx"), redirection));
    EXPECT_THAT(RunProgram(InHome("sh", script)), Fails("error: cannot write to standard output\n"));
  }
}

TEST_F(VersionTest, CompletesNamespaces) {
  EXPECT_EQ(Quarx("__complete cluster list -n def").out, "default\n:4\n");
  EXPECT_EQ(Quarx("__complete version -n def").out, "default\n:4\n");
}

}  // namespace
}  // namespace quarx
