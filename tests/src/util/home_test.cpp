/*
 * Checks how a folder is put into PATH and how the program's home, its log folder and kubeconfig
 * paths are derived from environment variables, which are scoped to each test.
 */
#include "src/util/home.h"

#include "lib/base/files.h"
#include "tests/support/matchers.h"
#include "tests/support/scoped_variable.h"

namespace quarx::util {
namespace {

TEST(AddDirToPath, PutsTheFolderFirstWithoutAnEmptyEntry) {
  const ScopedVariable path("PATH", "");
  // The blanks around the folder are trimmed, and an empty PATH gains no trailing colon.
  AddDirToPath(" /opt/one ");
  EXPECT_EQ(GetEnv("PATH"), "/opt/one");
  AddDirToPath("/opt/two");
  EXPECT_EQ(GetEnv("PATH"), "/opt/two:/opt/one");
  EXPECT_EQ(ErrorOf([] { AddDirToPath(""); }), "can't put empty dir into PATH");
}

TEST(Folders, TheHomeIsMadeWithItsParentsAndConfigPathNeedsAName) {
  const TempDirectory temporary("home-");
  const ScopedVariable home("QUARX_HOME", JoinPath(temporary.path(), "a/b"));
  const ScopedVariable user("HOME", temporary.path());
  // This call creates a, a/b and a/b/logs, so it must precede the permission checks.
  EXPECT_EQ(GetCliLogDir(), JoinPath(temporary.path(), "a/b/logs"));
  EXPECT_EQ(Stat(JoinPath(temporary.path(), "a")).permissions, 0750u);
  EXPECT_EQ(Stat(GetCliLogDir()).permissions, 0750u);
  EXPECT_EQ(ConfigPath(""), "");
  EXPECT_EQ(ConfigPath("config"), JoinPath(temporary.path(), ".kube/config"));
}

}  // namespace
}  // namespace quarx::util
