#include "tests/support/program.h"

namespace quarx {
namespace {

class DemoTest : public ProgramTest {
 protected:
  // The demo must neither read nor change what the user has.
  DemoTest() {
    env["KUBECONFIG"] = Write("kubeconfig", "not a kubeconfig");
    env["QUARX_HOME"] = HomePath("own");
  }

  ProgramResult Demo(const std::string& programs, std::string_view flags = "",
                     std::string_view input = "") const {
    Program demo = InHome(SourcePath("demo/run.sh"), flags, input);
    demo.args.insert(demo.args.begin() + 1, programs);
    ProgramResult result = RunProgram(demo);
    EXPECT_THAT(ListDirectory(HomePath("tmp")), IsEmpty());
    EXPECT_FALSE(FileExists(HomePath("own")));
    return result;
  }

  const std::string built_ = DirName(BuiltProgram("quarx"));
};

TEST_F(DemoTest, RunsTheWholeTour) {
  const ProgramResult result = Demo(built_);
  ASSERT_THAT(result, Succeeds("That was the tour"));
  for (const char* line :
       {"No operator runs there", "installed to namespace dv-system SUCCESSFULLY", "Cluster shop created",
        "shop default mysql Delete", "mysql 8.0.39 shop-mysql-1 secondary Running",
        "larger-servers default VerticalScaling shop", "one-more-replica default HorizontalScaling shop",
        "more-connections default Reconfiguring shop", "Backup before-the-sale created",
        "Cluster shop deleted"}) {
    EXPECT_THAT(Squeezed(result.out), HasSubstr(line));
  }
}

TEST_F(DemoTest, TheShellReachesTheServerWhichEndsWithIt) {
  const std::string kubeconfig = HomePath("copy");
  const ProgramResult result =
      Demo(built_, "--shell",
           fmt::format("quarx cluster delete shop --auto-approve\ncp $KUBECONFIG {}\nfalse\n", kubeconfig));
  EXPECT_THAT(result, Succeeds("Cluster shop deleted"));
  EXPECT_THAT(Quarx("cluster list --kubeconfig " + kubeconfig), Fails("refused"));
}

TEST_F(DemoTest, StopsAtAStepThatFails) {
  WriteScript("quarx", "exit 3");
  WriteScript("test-api-server", fmt::format(R"(exec '{}' "$@")", BuiltProgram("test-api-server")));
  const ProgramResult result = Demo(HomePath("bin"));
  EXPECT_THAT(result, Fails(R"(The demo FAILED: "quarx dorvane install" ended with status 3)"));
  EXPECT_THAT(result.out, EndsWith("$ quarx dorvane install\n"));

  WriteScript("test-api-server", "echo no port is free");
  EXPECT_THAT(Demo(HomePath("bin")), Fails("no port is free\n\nThe demo FAILED"));
}

}  // namespace
}  // namespace quarx
