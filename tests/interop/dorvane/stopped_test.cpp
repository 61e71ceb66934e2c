// What quarx names to start the operators that an upgrade has left stopped, the real kubectl takes, and finds
// them on the cluster of the upgrade. The test server has no scale subresource: kubectl only tries.
#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::SizeIs;
using StoppedOperatorsTest = PlatformTest;

// Each command between double quotes.
Strings Commands(std::string_view line) {
  Strings commands;
  const Strings parts = Split(line, "\"");
  for (size_t i = 1; i < parts.size(); i += 2) {
    if (parts[i].starts_with("kubectl ")) commands.push_back(parts[i].substr(8));
  }
  return commands;
}

TEST_F(StoppedOperatorsTest, KubectlTakesTheCommandsForTheClusterOfTheUpgrade) {
  REQUIRE_PEER("kubectl");
  const ApiServer other;
  const ProgramResult result = UpgradeLeftPending(other);
  ASSERT_THAT(result, Fails("etcd is away"));
  const Strings commands = Commands(SplitLines(result.out).back());
  ASSERT_THAT(commands, SizeIs(2)) << result.out;
  EXPECT_THAT(Kubectl(commands[0] + " --dry-run=client"),
              Succeeds("deployment.apps/dorvane-dataprotection scaled (dry run)\n"));
  EXPECT_THAT(Kubectl(commands[1] + " --dry-run=client"),
              Succeeds("deployment.apps/dorvane scaled (dry run)\n"));
}

}  // namespace
}  // namespace quarx
