/*
 * Pins the version rules for upgrades: ValidateUpgradeVersion reports a refusal as an error
 * message, and CheckUpgradeFrom09 answers yes or no.
 */
#include "src/platform/versions.h"

#include "tests/support/matchers.h"

namespace quarx::platform {
namespace {

TEST(ValidateUpgradeVersion, AllowsOneMinorStepAndAdvisesTheNext) {
  // Minor versions compare as numbers, so 0.9 to 0.10 is one step. The advice names the minor
  // after the current one, not the one before the target.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"0.8.3", "0.8.9", "(no error)"},
      {"0.9.3", "0.10.0-beta.1", "(no error)"},
      {"0.8.3", "0.10.0", "cannot upgrade across 1 minor version, you can upgrade to 0.9.0 first"},
      {"1.0.2", "1.4.0", "cannot upgrade across 1 minor version, you can upgrade to 1.1.0 first"},
      {"0.9.5", "1.0.0", "cannot upgrade across major versions"},
      {"1.0.2", "2", "the version format is incorrect: 2"},
      {"1.0.2", "1.1-rc", "invalid minor version \"1-rc\""},
  };
  for (const auto& [current, target, message] : cases) {
    EXPECT_EQ(ErrorOf([&] { ValidateUpgradeVersion(current, target); }), message);
  }
}

TEST(CheckUpgradeFrom09, NeedsOneLateInstallationAndANewTarget) {
  EXPECT_TRUE(CheckUpgradeFrom09("0.9.2-beta.16", "1.0.0-beta.1"));
  EXPECT_TRUE(CheckUpgradeFrom09("v0.9.5", "1.0.2"));
  EXPECT_FALSE(CheckUpgradeFrom09("0.9.5", "1.0.0-beta.0"));
  // beta.9 is older than beta.16, although it sorts later as text. Two installations are refused
  // even if both would pass alone.
  for (const char* installed : {"", "0.9.2-beta.9", "0.9.1", "1.0.0", "0.9.5,0.9.5", "0.9.3-rc.1,0.9.5"}) {
    EXPECT_FALSE(CheckUpgradeFrom09(installed, "1.0.2")) << installed;
  }
}

}  // namespace
}  // namespace quarx::platform
