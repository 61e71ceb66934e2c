// The whole life of an installation, with the real helm reading the release at each step.
#include "tests/support/platform.h"

namespace quarx {
namespace {

using PlatformLifeTest = PlatformTest;

TEST_F(PlatformLifeTest, HelmFollowsEveryStep) {
  REQUIRE_PEER("helm");
  // These are functions rather than stored results, so that helm reads the cluster anew after each
  // step.
  const auto listed = [&] { return Helm("list --all --all-namespaces"); };
  const auto values = [&] { return Helm("get values dorvane -n dv-system -o json"); };
  server.SetVersion("v1.29.0-gke.1");

  const ProgramResult installed = Quarx("dorvane install --set replicaCount=2");
  ASSERT_THAT(installed, Succeeds());
  for (const char* step : {"Kubernetes cluster preflight", "Create CRDs", "Install Dorvane 1.0.2"}) {
    // Each step is padded to 50 columns: the 28 characters of "Kubernetes cluster preflight" get
    // 22 blanks before " OK".
    EXPECT_THAT(installed.out, HasSubstr(fmt::format("{:<50} OK\n", step)));
  }
  // An indent of 2 and a width of 48 make 50 again, so the OK of an addon stands under those of
  // the steps.
  EXPECT_THAT(installed.out, HasSubstr(fmt::format("Wait for addons to be enabled\n  {:<48} OK\n", "mysql")));
  EXPECT_THAT(listed(), Succeeds("deployed\tdorvane-1.0.2"));
  EXPECT_THAT(values(), Succeeds(R"("replicaCount":2)"));
  // This works only if the install left its repository where helm looks for it.
  EXPECT_THAT(Helm("search repo dorvane"), Succeeds("1.4.0"));
  EXPECT_THAT(Quarx("dorvane install"), Fails("Dorvane 1.0.2 already exists"));
  EXPECT_THAT(Quarx("dorvane status"), Succeeds("deployed in namespace: dv-system,version: 1.0.2"));

  ASSERT_THAT(Quarx("dorvane config --set dataProtection.enabled=false"), Succeeds());
  EXPECT_THAT(values(), Succeeds(R"("dataProtection":{"enabled":false})"));
  // ElementsAre takes the whole list, so a deployment for data protection that stayed behind would
  // fail here.
  EXPECT_THAT(Names("deployments"), ElementsAre("dorvane"));

  ASSERT_THAT(Quarx("dorvane upgrade --version 1.1.0", "yes\n"), Succeeds());
  EXPECT_THAT(listed(), Succeeds("deployed\tdorvane-1.1.0"));
  // The upgrade is given no values; the count set at the install has to be carried over.
  EXPECT_THAT(values(), Succeeds(R"("replicaCount":2)"));
  EXPECT_THAT(Helm("get manifest dorvane -n dv-system"), Succeeds("image: docker.io/dorvane:1.1.0"));
  // Install, config and upgrade make one revision each. The refused second install must not have
  // added one.
  EXPECT_THAT(Helm("status dorvane -n dv-system"), Succeeds("REVISION: 3"));
  EXPECT_THAT(Quarx("dorvane compare 1.0.2"), Succeeds());

  ASSERT_THAT(Quarx("dorvane uninstall", "uninstall-dorvane\n"), Succeeds("Uninstall Dorvane done."));
  EXPECT_THAT(listed().out, Not(HasSubstr("dorvane")));
  // The uninstall takes the repository away too, and helm fails when it has none to list.
  EXPECT_THAT(Helm("repo list"), Fails("no repositories"));
  EXPECT_THAT(InstalledObjects(), IsEmpty());
}

}  // namespace
}  // namespace quarx
