/*
 * Checks where a setting comes from: a value set in the program, then the environment, the first
 * configuration file found, and the built-in default.
 */
#include "src/util/settings.h"

#include "tests/support/program.h"

namespace quarx::util {
namespace {

using SettingsTest = ProgramTest;

TEST_F(SettingsTest, SetBeatsEnvironmentBeatsFileBeatsDefault) {
  Write("second/config.yaml", "ignored: true");
  Write("first/config", "ignored: true");
  // The folder none is missing and a name without extension is ignored, so this file wins over the
  // one in second. Keys match in any case.
  const std::string file = Write("first/config.json", "Cluster_Default_CPU: 2\nshade: file\nflag: yes");
  Settings store({HomePath("none"), HomePath("first"), HomePath("second")});

  EXPECT_EQ(store.ConfigFileUsed(), file);
  EXPECT_EQ(store.GetString("CLUSTER_DEFAULT_MEMORY"), "1Gi");
  EXPECT_EQ(store.GetString("CLUSTER_DEFAULT_CPU"), "2");
  EXPECT_TRUE(store.GetBool("flag"));
  EXPECT_FALSE(store.GetBool("ignored"));
  // Set after the store was made, so the environment is read at each lookup.
  SetEnv("QUARX_SHADE", "environment");
  EXPECT_EQ(store.GetString("shade"), "environment");
  store.Set("SHADE", "set");
  EXPECT_EQ(store.GetString("shade"), "set");
}

TEST_F(SettingsTest, MalformedFileLeavesTheDefaults) {
  Write("config.yaml", "cluster_default_cpu: [");
  const Settings store({HomePath()});
  EXPECT_EQ(store.ConfigFileUsed(), "");
  EXPECT_EQ(store.GetString("CLUSTER_DEFAULT_CPU"), "1000m");
}

}  // namespace
}  // namespace quarx::util
