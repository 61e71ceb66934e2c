/*
 * Has the built command-reference program write its pages into the test's home folder and compares
 * them with docs/commands by a recursive diff, so a change to the help without new pages fails.
 */
#include "tests/support/program.h"

namespace quarx {
namespace {

using ReferenceTest = ProgramTest;

TEST_F(ReferenceTest, IsCurrent) {
  // Nothing of the user's may show in it.
  env["QUARX_ADDON_CHART_REPO_URL"] = "https://charts.example/mine";
  ASSERT_THAT(RunProgram(InHome(BuiltProgram("command-reference"), "current")), Succeeds());

  const ProgramResult difference =
      RunProgram({.args = {"diff", "-ru", SourcePath("docs/commands"), HomePath("current")}});
  EXPECT_TRUE(difference.ok()) << difference.out << difference.err
                               << "\ndocs/commands differs from the help. To regenerate it: ./dev docs";
}

}  // namespace
}  // namespace quarx
