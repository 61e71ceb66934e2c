#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/plugin/fixture.h"
#include "tests/support/deaf_listener.h"

namespace quarx {
namespace {

using IndexTest = PluginTest;

TEST_F(IndexTest, TheDefaultsAreClonedOnlyWhenThereIsNoIndex) {
  env["QUARX_HOME"] = HomePath("elsewhere");
  const GitRepository other;
  EXPECT_THAT(Quarx("plugin index add extra " + other.url()), Succeeds());
  EXPECT_THAT(Quarx("plugin index add extra /nowhere"), Fails("error: index \"extra\" already exists\n"));
  EXPECT_THAT(Quarx("plugin index delete default"), Succeeds());
  EXPECT_THAT(Quarx("plugin index delete default"), Fails("no such file or directory"));
  WriteFile(PluginHome("index/notes"), "");
  ASSERT_EQ(symlink(other.url().c_str(), PluginHome("index/link").c_str()), 0);
  EXPECT_EQ(Squeezed(Quarx("plugin index list").out),
            fmt::format("INDEX URL\nextra {}\nkrew {}\n", other.url(), index.url()));

  EXPECT_THAT(Quarx("plugin index delete extra"), Succeeds());
  EXPECT_THAT(Quarx("plugin index delete krew"), Succeeds());
  EXPECT_EQ(Squeezed(Quarx("plugin index list").out),
            fmt::format("INDEX URL\ndefault {0}\nkrew {0}\n", index.url()));
}

// Any name may be an index's, also one like those of the clones under way that quarx makes beside them.
TEST_F(IndexTest, AnIndexMayBeNamedLikeACloneUnderWay) {
  Publish("aa", "v1.0.0");
  for (const char* name : {".clone-1", ".default.clone-2"}) {
    ASSERT_THAT(Quarx(fmt::format("plugin index add {} {}", name, index.url())), Succeeds());
  }
  EXPECT_EQ(
      Squeezed(Quarx("plugin index list").out),
      fmt::format("INDEX URL\n.clone-1 {0}\n.default.clone-2 {0}\ndefault {0}\nkrew {0}\n", index.url()));
  EXPECT_THAT(Squeezed(Quarx("plugin search aa").out), HasSubstr(".clone-1 aa Says hello"));
  EXPECT_THAT(Entries("index"), ElementsAre(".clone-1", ".default.clone-2", "default", "krew"));
}

TEST_F(IndexTest, TheListShowsNoPassword) {
  ASSERT_THAT(Quarx("plugin index list"), Succeeds());
  const std::string config = PluginHome("index/krew/.git/config");
  WriteFile(config, ReplaceAll(ReadFile(config), index.url(), "https://me:s3cr3t@127.0.0.1/index"));
  EXPECT_THAT(Quarx("plugin index list"), Succeeds("https://127.0.0.1/index"));
}

TEST_F(IndexTest, CommandsThatCloneTheDefaultsAtOnceOrAfterOneWasKilledAllUseWholeIndexes) {
  Publish("aa", "v1.0.0");
  GitServer served(index);
  env["QUARX_INDEX_REPO_URL"] = served.Url();
  env["QUARX_KREW_INDEX_URL"] = served.Url();
  // Killed alone, its git is still held up at the server while the next command sweeps its clone away;
  // killed with its group, as the terminal's job is, nothing is left to hold it.
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group);
    RemoveAll(PluginHome(""));
    std::future<void> arrived = served.Hold();
    Program install = InHome(BuiltProgram("quarx"), "plugin install aa");
    install.own_group = true;
    Process first(install);
    ASSERT_EQ(arrived.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_THAT(Squeezed(Quarx("plugin search aa").out), HasSubstr("default aa Says hello"));
    group ? first.SignalGroup(SIGKILL) : first.Signal(SIGKILL);
    EXPECT_EQ(first.Wait().signal, SIGKILL);
    EXPECT_THAT(Quarx("plugin install aa"), Succeeds("Installed plugin: aa\n"));
    EXPECT_THAT(Entries("index"), ElementsAre("default", "krew"));
    served.Release();
  }

  // As an older version left them.
  for (const char* name : {"default", "krew"}) {
    RemoveAll(PluginHome(fmt::format("index/{}", name)));
    MakeCutOffClone(PluginHome(fmt::format("index/{}", name)), index.url());
  }
  EXPECT_THAT(Squeezed(Quarx("plugin search aa").out), HasSubstr("default aa Says hello"));
  EXPECT_THAT(Entries("index"), ElementsAre("default", "krew"));

  // A cut-off one beside a whole one, be it a default or the user's own, is cloned again too.
  ASSERT_THAT(Quarx("plugin index add extra " + index.url()), Succeeds());
  for (const std::string name : {"default", "mine"}) {
    RemoveAll(PluginHome("index/" + name));
    MakeCutOffClone(PluginHome("index/" + name), index.url());
  }
  const std::string found = Squeezed(Quarx("plugin search aa").out);
  for (const char* line : {"default aa Says hello", "mine aa Says hello", "extra aa Says hello"}) {
    EXPECT_THAT(found, HasSubstr(line));
  }
}

// Only a command that reads the indexes clones again one that was cut off; one that cannot be is told of, and
// holds up none of the others.
TEST_F(IndexTest, ACutOffIndexIsClonedAgainOnlyByTheCommandsThatReadIt) {
  Publish("aa", "v1.0.0");
  ASSERT_THAT(Quarx("plugin index list"), Succeeds());
  const DeafListener hung;
  MakeCutOffClone(PluginHome("index/mine"), hung.url("http") + "/mine.git");
  env["GIT_HTTP_LOW_SPEED_TIME"] = "1";
  const auto run = [&](std::string_view arguments) {
    return RunWithin(InHome(BuiltProgram("quarx"), arguments), std::chrono::seconds(60));
  };
  for (const char* command : {"plugin list", "plugin index list", "plugin uninstall aa"}) {
    const ProgramResult result = run(command);
    EXPECT_EQ(result.signal, 0) << command;
    EXPECT_THAT(result.err, Not(HasSubstr("mine"))) << command;
  }
  const ProgramResult found = run("plugin search aa");
  EXPECT_THAT(found, Succeeds());
  EXPECT_THAT(Squeezed(found.out), HasSubstr("default aa Says hello"));
  EXPECT_THAT(found.err, HasSubstr("failed to clone index \"mine\" again"));
  EXPECT_THAT(run("plugin install aa"), Succeeds("Installed plugin: aa\n"));
  EXPECT_THAT(run("plugin install mine/bb"), Fails("failed to clone index \"mine\" again"));
}

// A link leads to a repository of the user's, which no clone replaces, finished or not.
TEST_F(IndexTest, AnIndexThatIsALinkIsNeverClonedAgain) {
  Publish("aa", "v1.0.0");
  ASSERT_THAT(Quarx("plugin index list"), Succeeds());
  const GitRepository origin;
  const std::string work = HomePath("work");
  MakeCutOffClone(work, origin.url());
  WriteFile(work + "/notes.txt", "mine");
  ASSERT_EQ(symlink(work.c_str(), PluginHome("index/mine").c_str()), 0);
  EXPECT_THAT(Quarx("plugin install mine/bb"), Fails());
  EXPECT_EQ(Stat(PluginHome("index/mine"), Links::kDoNotFollow).kind, FileKind::kLink);
  EXPECT_EQ(ReadFile(work + "/notes.txt"), "mine");
}

TEST_F(IndexTest, TheSettingsOfAnIndexAreTheOwnersAlone) {
  const GitRepository other;
  GitServer served(other);
  for (const mode_t mask : {022, 077}) {
    const ScopedUmask scoped(mask);
    RemoveAll(HomePath(".quarx"));
    ASSERT_THAT(Quarx("plugin index add sec " + served.Url("u:s3cr3t-token")), Succeeds());
    const std::string config = PluginHome("index/sec/.git/config");
    EXPECT_THAT(ReadFile(config), HasSubstr("s3cr3t-token"));
    EXPECT_EQ(Stat(config).permissions, 0600U);
    for (const char* folder : {"", "index", "index/sec", "index/sec/.git"}) {
      EXPECT_EQ(Stat(PluginHome(folder)).permissions, 0777U & ~mask) << folder;
    }

    // As an older version left it.
    ASSERT_EQ(chmod(config.c_str(), 0644), 0);
    ASSERT_THAT(Quarx("plugin index list"), Succeeds());
    EXPECT_EQ(Stat(config).permissions, 0600U);
  }
}

TEST_F(IndexTest, AnUnreachableRemoteHoldsUpNoOtherUpdate) {
  const GitRepository gone;
  ASSERT_THAT(Quarx("plugin index add gone " + gone.url()), Succeeds());
  RemoveAll(gone.url());
  const ProgramResult result = Quarx("plugin index update");
  EXPECT_THAT(result,
              Succeeds("plugin index \"default\"\nUpdated the local copy of plugin index \"krew\"\n"));
  EXPECT_THAT(result.err, HasSubstr("failed to update index \"gone\": fetch index at "));
}

TEST_F(IndexTest, AHomeThatCannotBePreparedIsFatal) {
  env["QUARX_INDEX_REPO_URL"] = HomePath("nowhere");
  EXPECT_THAT(Quarx("plugin index add only-a-name"), Fails("accepts 2 arg(s), received 1"));
  const ProgramResult result = Quarx("plugin list");
  EXPECT_THAT(result, Fails("failed to download default indexcommand execution failure", 255));
  EXPECT_EQ(SplitLines(result.err).size(), 1U) << result.err;
  MakeDirectories(PluginHome("index/stray"));
  EXPECT_THAT(Quarx("plugin search x"), Fails("failed to list the remote URL for index stray", 255));
}

}  // namespace
}  // namespace quarx
