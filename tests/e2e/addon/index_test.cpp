#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/addon/fixture.h"
#include "tests/support/deaf_listener.h"

namespace quarx {
namespace {

class IndexTest : public AddonTest {
 protected:
  std::string IndexPath(std::string_view path = "") const {
    return JoinPath(HomePath(".quarx/addon/index"), path);
  }

  void AddOther() const { ASSERT_THAT(Quarx("addon index add other " + other.url()), Succeeds()); }

  GitRepository other;
};

// The default index comes over HTTP, held up at will.
class HeldCloneTest : public IndexTest {
 protected:
  HeldCloneTest() { env["QUARX_INDEX_REPO_URL"] = served.Url(); }

  // A search that has begun to clone the default index, and waits for the server.
  std::unique_ptr<Process> SearchHeldMidClone() {
    Publish({{"mysql", "1.0.0"}});
    std::future<void> arrived = served.Hold();
    Program search_program = InHome(BuiltProgram("quarx"), "addon search mysql");
    search_program.own_group = true;
    auto search = std::make_unique<Process>(search_program);
    EXPECT_EQ(arrived.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    return search;
  }

  GitServer served{index};
};

constexpr char kFound[] = "ADDON VERSION INDEX\nmysql 1.0.0 dorvane\n";

TEST_F(IndexTest, AddsListsAndDeletesIndexes) {
  EXPECT_EQ(Quarx("addon index add sixteen_letters- " + other.url()).out,
            "Default addon index \"dorvane\" has been added.\n"
            "You have added a new index from \"" +
                other.url() + "\"\n");
  WriteFile(IndexPath("notes"), "");
  EXPECT_EQ(Squeezed(Quarx("addon index list").out),
            fmt::format("INDEX URL\ndorvane {}\nsixteen_letters- {}\n", index.url(), other.url()));

  const std::pair<std::string, std::string> refusals[] = {
      {"add seventeen_letters " + other.url(), "invalid index name"},
      {"add ../up " + other.url(), "invalid index name"},
      {"add dorvane https://ann:secret@host/x", "index dorvane:https://host/x already exists"},
      {"add gone /no/such/repository", "command execution failure"},
      {"delete ..", "invalid index name"},
      {"delete gone", "index gone does not exist"},
  };
  for (const auto& [line, message] : refusals) EXPECT_THAT(Quarx("addon index " + line), Fails(message));

  EXPECT_EQ(Quarx("addon index delete dorvane").out, "Index \"dorvane\" have been deleted\n");
  EXPECT_THAT(ListDirectory(IndexPath()), ElementsAre("notes", "sixteen_letters-"));
  EXPECT_THAT(Quarx("addon index list"), Succeeds("has been added"));

  MakeDirectories(IndexPath("stray"));
  EXPECT_THAT(Quarx("addon index list"), Fails("command execution failure"));
}

TEST_F(HeldCloneTest, TwoCommandsThatCloneTheDefaultIndexAtOnceBothUseTheWholeOfIt) {
  const std::unique_ptr<Process> first = SearchHeldMidClone();
  const ProgramResult second = Quarx("addon search mysql");
  EXPECT_THAT(second, Succeeds());
  EXPECT_EQ(Squeezed(second.out), "Default addon index \"dorvane\" has been added.\n" + std::string(kFound));
  served.Release();
  const ProgramResult result = first->Wait();
  EXPECT_THAT(result, Succeeds());
  EXPECT_THAT(Squeezed(result.out), EndsWith(kFound));
  EXPECT_THAT(ListDirectory(IndexPath()), ElementsAre("dorvane"));
}

TEST_F(HeldCloneTest, ACloneThatWasCutOffIsNoIndex) {
  // Killed alone, its git is still held up at the server while the next command sweeps its clone away;
  // killed with its group, as the terminal's job is, nothing is left to hold it.
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group);
    RemoveAll(IndexPath());
    const std::unique_ptr<Process> first = SearchHeldMidClone();
    group ? first->SignalGroup(SIGKILL) : first->Signal(SIGKILL);
    EXPECT_EQ(first->Wait().signal, SIGKILL);
    EXPECT_THAT(Squeezed(Quarx("addon search mysql").out), EndsWith(kFound));
    EXPECT_THAT(ListDirectory(IndexPath()), ElementsAre("dorvane"));
    served.Release();
  }

  // As older versions left them: the default index and the user's own are cloned again by the next command
  // that reads them, or by an update.
  RemoveAll(IndexPath("dorvane"));
  MakeCutOffClone(IndexPath("dorvane"), served.Url());
  MakeCutOffClone(IndexPath("other"), other.url());
  other.Commit({{"a.yaml", AddonManifest{"redis", "1"}.Yaml()}});
  EXPECT_THAT(Squeezed(Quarx("addon search mysql").out), EndsWith(kFound));
  EXPECT_THAT(Squeezed(Quarx("addon search redis").out), HasSubstr("redis 1 other\n"));
  RemoveAll(IndexPath("other"));
  MakeCutOffClone(IndexPath("other"), other.url());
  EXPECT_THAT(Quarx("addon index update other"), Succeeds("index \"other\" has been updated.\n"));
  EXPECT_THAT(Squeezed(Quarx("addon search redis").out), HasSubstr("redis 1 other\n"));

  // Cut off in the checkout, with every commit of origin: git writes the index of the files last.
  const auto cut_off_in_checkout = [&](const std::string& name) {
    for (const std::string& entry : ListDirectory(IndexPath(name))) {
      if (entry != ".git") RemoveAll(IndexPath(name + "/" + entry));
    }
    RemoveAll(IndexPath(name + "/.git/index"));
  };
  cut_off_in_checkout("dorvane");
  EXPECT_THAT(Squeezed(Quarx("addon search mysql").out), EndsWith(kFound));
  cut_off_in_checkout("other");
  EXPECT_THAT(Quarx("addon index update other"), Succeeds("index \"other\" has been updated.\n"));
  EXPECT_THAT(Squeezed(Quarx("addon search redis").out), HasSubstr("redis 1 other\n"));
}

// The repositories of a folder that the user names are the user's, even those with no commit yet: a search
// only reads them.
TEST_F(IndexTest, ASearchOfTheUsersFolderLeavesItAsItIs) {
  const std::string mine = HomePath("work/mine");
  MakeCutOffClone(mine, other.url());
  Write("work/mine/addons/mysql.yaml", AddonManifest{"mysql", "2.0.0"}.Yaml());
  Write("work/mine/NOTES.md", "draft");
  const std::string config = JoinPath(mine, ".git/config");
  ASSERT_EQ(chmod(config.c_str(), 0644), 0);
  const ProgramResult result = Quarx("addon search mysql --path work");
  EXPECT_THAT(result, Succeeds());
  EXPECT_EQ(Squeezed(result.out), "ADDON VERSION INDEX\nmysql 2.0.0 mine\n");
  EXPECT_THAT(ListDirectory(mine), ElementsAre(".git", "NOTES.md", "addons"));
  EXPECT_EQ(ReadFile(JoinPath(mine, "NOTES.md")), "draft");
  EXPECT_EQ(Stat(config).permissions, 0644U);
}

// A search reads the indexes that it has: one that it cannot clone again holds up none of the others, and is
// told of.
TEST_F(IndexTest, AnIndexThatCannotBeClonedAgainIsToldOfAndTheOthersAreSearched) {
  Publish({{"mysql", "1.0.0"}});
  ASSERT_THAT(Quarx("addon index list"), Succeeds());
  const DeafListener hung;
  MakeCutOffClone(IndexPath("other"), hung.url("http") + "/other.git");
  env["GIT_HTTP_LOW_SPEED_TIME"] = "1";
  const ProgramResult result =
      RunWithin(InHome(BuiltProgram("quarx"), "addon search mysql"), std::chrono::seconds(60));
  EXPECT_THAT(result, Succeeds());
  EXPECT_EQ(Squeezed(result.out), kFound);
  EXPECT_THAT(result.err, HasSubstr("warning: failed to clone index \"other\" again"));
}

TEST_F(IndexTest, TheSettingsOfAnIndexAreTheOwnersAlone) {
  GitServer served(other);
  const std::string url = served.Url("u:s3cr3t-token");
  for (const mode_t mask : {022, 077}) {
    const ScopedUmask scoped(mask);
    RemoveAll(HomePath(".quarx"));
    ASSERT_THAT(Quarx("addon index add sec " + url), Succeeds());
    const std::string config = IndexPath("sec/.git/config");
    EXPECT_THAT(ReadFile(config), HasSubstr("s3cr3t-token"));
    EXPECT_EQ(Stat(config).permissions, 0600U);
    EXPECT_EQ(Stat(IndexPath("sec")).permissions, 0777U & ~mask);
    EXPECT_EQ(Stat(IndexPath("sec/.git")).permissions, 0777U & ~mask);
    EXPECT_EQ(Stat(HomePath(".quarx")).permissions, 0750U & ~mask);

    // As an older version left it, and narrowed by any command that reads the indexes.
    for (const char* command : {"addon index list", "addon search mysql"}) {
      ASSERT_EQ(chmod(config.c_str(), 0644), 0);
      ASSERT_THAT(Quarx(command), Succeeds()) << command;
      EXPECT_EQ(Stat(config).permissions, 0600U) << command;
    }
  }
}

TEST_F(IndexTest, UpdatesOnlyTheIndexesThatAreBehind) {
  AddOther();
  EXPECT_THAT(Quarx("addon index update"), Fails("you must specify one index or use --all flag"));
  EXPECT_THAT(Quarx("addon index update other gone"), Fails("index gone don't existed"));

  other.Commit({{"new.yaml", ""}});
  WriteFile(IndexPath("dorvane/mine"), "");
  WriteFile(IndexPath("other/mine"), "");
  EXPECT_EQ(Quarx("addon index update --all ignored").out,
            "index \"dorvane\" is already at the latest and requires no updates.\n"
            "index \"other\" has been updated.\n");
  EXPECT_THAT(ListDirectory(IndexPath("dorvane")), ElementsAre(".git", "mine"));
  EXPECT_THAT(ListDirectory(IndexPath("other")), ElementsAre(".git", "new.yaml"));

  RemoveAll(other.url());
  EXPECT_THAT(Quarx("addon index update other"), Fails("failed to update index other due to fetch index at"));
}

TEST_F(IndexTest, ABrokenFileHidesNothingElse) {
  const auto version = [](const std::string& number) { return AddonManifest{"db", number}.Yaml(); };
  index.Commit(
      {{"a.yaml", version("1.0.0")},
       {"b.yaml", "{kind: ConfigMap, metadata: {name: db}}"},
       {"c.yaml", "{{ not yaml"},
       {"d.yaml", "[1, 2]"},
       {"e.YAML", version("2.0.0")},
       {"f.yml", version("0.0.1")},
       {".hidden/a.yaml", version("0.0.2")},
       {"g/db2.yaml", AddonManifest{"db2", "0.0.3"}.Yaml()},
       {"g/h.yaml", AddonManifest{.name = "db", .version = "3.0.0", .spec = "[odd]"}.Yaml()},
       {"g/i.yaml", "{kind: Addon, metadata: {name: db, labels: {app.kubernetes.io/version: 4.1}}}"}});
  other.Commit({{"a.yaml", version("1.0.0")}});
  AddOther();
  for (const auto& [target, link] : StringMap{{"/dev/zero", "b1.yaml"}, {"gone", "b2.yaml"}, {".", "loop"}}) {
    ASSERT_EQ(symlink(target.c_str(), IndexPath("dorvane/" + link).c_str()), 0);
  }

  EXPECT_EQ(Squeezed(Quarx("addon search db").out),
            "ADDON VERSION INDEX\ndb 1.0.0 dorvane\ndb 2.0.0 dorvane\ndb 3.0.0 dorvane\ndb 4.1 dorvane\n"
            "db 1.0.0 other\n");
  EXPECT_THAT(Quarx("addon search d"), Succeeds("d addon not found. Please update your index"));
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(IndexTest, SearchTellsWhatIsInstalledAsFarAsItCan) {
  Publish({{"redis", "1.0.0"}, {"mysql", "1.0.0"}, {"mysql", "1.1.0"}});
  other.Commit(
      {{"a.yaml", AddonManifest{"mysql", "2.0.0"}.Yaml()}, {"b.yaml", AddonManifest{"etcd", "1"}.Yaml()}});
  AddOther();
  const std::string none_installed = "ADDON STATUS\netcd uninstalled\nmysql uninstalled\nredis uninstalled\n";
  EXPECT_EQ(Squeezed(Quarx("addon search").out), "No installed addon found\n" + none_installed);

  ApplySampleAddons();
  EXPECT_EQ(Squeezed(Quarx("addon search").out),
            "ADDON STATUS\netcd uninstalled\nredis uninstalled\nmysql installed\n");

  RemoveAll(HomePath(".kube"));
  Rename(IndexPath(), HomePath("copy"));
  env["QUARX_INDEX_REPO_URL"] = "/out/of/reach";
  EXPECT_EQ(Squeezed(Quarx("addon search --path copy").out), none_installed);
}

TEST_F(IndexTest, CompletesIndexesAndAddons) {
  Publish({{"postgresql", "1.0.0"}, {"mysql", "1.0.0"}, {"mysql", "1.1.0"}, {"redis", "1.0.0"}});
  AddOther();
  ApplySampleAddons();
  const std::pair<std::string, std::string> cases[] = {
      {"install SQL", "mysql\npostgresql\n"},    {"search ''", "mysql\npostgresql\nredis\n"},
      {"index update other ''", "dorvane\n"},    {"index delete o", "other\n"},
      {"enable mysql ''", "loki\nprometheus\n"},
  };
  for (const auto& [line, names] : cases) EXPECT_EQ(Quarx("__complete addon " + line).out, names + ":4\n");
}

}  // namespace
}  // namespace quarx
