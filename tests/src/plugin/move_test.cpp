/*
 * Unpacks a small archive into a staging directory, moves its content to the install directory by
 * the given operations, and checks which files arrive. Place does the whole round and gives one
 * string, either the sorted file list or the error text, so that a case is a single comparison.
 * Staging is new for each call, while the install path is shared by the calls within a test.
 */
#include "src/plugin/move.h"

#include <algorithm>

#include "lib/base/encoding.h"
#include "src/plugin/download.h"
#include "tests/support/archives.h"
#include "tests/support/program.h"
#include "tests/support/scoped_variable.h"

namespace quarx::plugin {
namespace {

class MoveTest : public ProgramTest {
 protected:
  // Applies the operations to a freshly unpacked archive, and gives the installed files or else the error.
  std::string Place(const std::vector<FileOperation>& operations) const {
    // The brackets must not be taken for a part of the pattern.
    const TempDirectory staging("[staging]", HomePath());
    // bin/tool occurs twice, and the later entry has to win. Its text is the shorter one, so a
    // file overwritten without being truncated would read "lastnger first".
    const std::string archive = MakeTarGz({{".hidden"},
                                           {"bin/aux"},
                                           {"bin/tool", "a longer first", '0', 0755},
                                           {"bin/tool", "last", '0', 0755}});
    DownloadAndExtract(staging.path(), "", Sha256Hex(archive), Write("archive", archive));
    try {
      MoveToInstallDir(staging.path(), installed, operations);
    } catch (const Error& error) {
      return error.message();
    }
    Strings files =
        SplitLines(RunProgram({.args = {"find", installed, "-type", "f", "-printf", "%P\n"}}).out);
    std::ranges::sort(files);
    return Join(files, " ");
  }

  const std::string installed = HomePath("store/tool/v1.0.0");
};

// Each case also replaces what the one before it installed.
TEST_F(MoveTest, APathMovesToTheTargetAndAPatternIntoIt) {
  EXPECT_EQ(Place({{"*", "."}}), ".hidden bin/aux bin/tool");
  EXPECT_EQ(Place({{"/bin/tool", "."}}), "tool");
  EXPECT_EQ(Place({{"bin/tool", "a/t"}}), "a/t");
  EXPECT_EQ(Place({{"bin", "lib"}}), "lib/aux lib/tool");
  // The pattern matches bin/tool, and since it is a pattern the target is a directory: the result
  // is t/tool. The plain path two lines up is renamed to a/t instead.
  EXPECT_EQ(Place({{"./*/t??l", "t"}}), "t/tool");
  EXPECT_EQ(Place({{"bin/aux", "."}, {"/[a-c]in/*", "tools"}}), "aux tools/tool");
}

TEST_F(MoveTest, AFailedOperationInstallsNothing) {
  EXPECT_THAT(Place({{"*", "a/../b"}}), EndsWith(R"(path is not clean, "a/../b" should be "b")"));
  EXPECT_THAT(Place({{"bin/[a", "."}}), HasSubstr("could not get files using a glob string"));
  // The first operation has already taken bin away, so the second finds no match. The error must
  // also undo the first, as the last check of this test shows.
  EXPECT_THAT(Place({{"bin", "."}, {"bin/*", "."}}), EndsWith("matched the glob pattern=bin/*"));
  EXPECT_THAT(Place({{"bin", "..x"}}), HasSubstr("is out of bounds"));
  EXPECT_FALSE(FileExists(installed));
}

TEST_F(MoveTest, CopiesBetweenDevices) {
  if (!IsDirectory("/dev/shm")) GTEST_SKIP() << "there is no second file system";
  // A rename cannot cross file systems, so whatever goes through this directory has to be copied.
  // Content and executable bits are checked below because a copy can lose them.
  const ScopedVariable temporary("TMPDIR", "/dev/shm");
  EXPECT_EQ(Place({{"*", "."}}), ".hidden bin/aux bin/tool");
  EXPECT_EQ(ReadFile(installed + "/bin/tool"), "last");
  EXPECT_TRUE(IsExecutableFile(installed + "/bin/tool"));
  EXPECT_FALSE(IsExecutableFile(installed + "/bin/aux"));
}

}  // namespace
}  // namespace quarx::plugin
