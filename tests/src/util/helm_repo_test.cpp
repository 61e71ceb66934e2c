/*
 * Checks adding and removing Helm repositories, listing chart versions and pulling charts, against
 * a file server that offers db 1.2.0 and 1.10.0. AddRepo and RemoveRepo rewrite the repositories
 * file under the test's home, and Entries loads it back for comparison. Version listing works from
 * an index in the cache folder, so a repository has to be added before its charts show up.
 */
#include <sstream>

#include <sys/stat.h>

#include "src/util/helm/repo.h"
#include "tests/support/charts.h"

namespace quarx::util::helm {
namespace {

constexpr char kFile[] = ".config/helm/repositories.yaml";

class HelmRepoTest : public HelmTest {
 protected:
  HelmRepoTest() { ServeCharts(files, {{"db", "1.2.0"}, {"db", "1.10.0"}}); }

  Strings Entries() const {
    Strings entries;
    for (const Repository& entry : quarx::helm::RepositoryFile::Load(HomePath(kFile)).repositories) {
      // The served URL is left out, so "dorvane" alone means the entry points at the test server,
      // while "theirs old" still has its former URL.
      entries.push_back(entry.name + (entry.url == files.Url() ? "" : " " + entry.url));
    }
    return entries;
  }
};

std::vector<SemVer> GetChartVersions(std::string_view chart) {
  // A warning fails the test here; a test that expects one calls the two-argument function itself.
  std::ostringstream warnings;
  std::vector<SemVer> versions = util::helm::GetChartVersions(chart, warnings);
  EXPECT_EQ(warnings.str(), "");
  return versions;
}

TEST_F(HelmRepoTest, WithoutAFileThereIsNothingToDo) {
  AddRepo({.name = kFakeName});
  RemoveRepo(kPlatformRepo);
  EXPECT_THAT(GetChartVersions("db"), IsEmpty());
  EXPECT_FALSE(FileExists(HomePath(".config")));
}

TEST_F(HelmRepoTest, OnlyOurOwnRepositoriesMayChange) {
  // The name theirs appears twice to show that both entries survive rewriting and that one
  // RemoveRepo drops both.
  Write(kFile,
        "repositories: [{name: dorvane, url: old}, {name: theirs, url: old}, {name: theirs, url: twice}]");
  AddRepo({.name = "new", .url = files.Url()});
  AddRepo({.name = "dorvane", .url = files.Url()});
  // Adding the same name with the same URL again is no error and makes no second entry.
  AddRepo({.name = "new", .url = files.Url()});
  const std::pair<Repository, std::string> refused[] = {
      {{.name = "theirs", .url = files.Url()}, "repository name (theirs) already exists"},
      {{.name = "a/b", .url = files.Url()}, "repository name (a/b) contains '/'"},
      {{.name = "x", .url = "ftp://host"}, "could not find protocol handler for: ftp"},
      {{.name = "dorvane", .url = files.Url("/none")},
       "looks like \"" + files.Url("/none") + "\" is not a valid Chart repository or cannot be reached: "},
  };
  for (const auto& [entry, message] : refused) {
    // Compared by prefix, since the last message goes on with the cause of the failure.
    EXPECT_THAT(ErrorOf(std::bind_front(AddRepo, entry)), StartsWith(message));
  }
  EXPECT_THAT(Entries(), ElementsAre("dorvane", "theirs old", "theirs twice", "new"));
  RemoveRepo("theirs");
  EXPECT_THAT(Entries(), ElementsAre("dorvane", "new"));
}

TEST_F(HelmRepoTest, RewritingKeepsTheModeAndUnknownSettings) {
  const std::string path =
      Write(kFile, "{future: 1, repositories: [{name: a, password: 1234, timeout: 5s}]}");
  chmod(path.c_str(), 0600);
  AddRepo({.name = "b", .url = files.Url()});
  RemoveRepo("b");
  EXPECT_EQ(Stat(path).permissions, 0600);
  for (const char* line : {"future: 1", "password: \"1234\"", "timeout: 5s"}) {
    EXPECT_THAT(ReadFile(path), HasSubstr(line));
  }
}

TEST_F(HelmRepoTest, ListsAndPullsFromTheCachedIndex) {
  AddRepo({.name = kAddonRepo, .url = files.Url()});
  EXPECT_THAT(GetChartVersions("db"), IsEmpty());
  // An empty version pulls the highest one: 1.10.0 beats 1.2.0, though it sorts lower as text.
  EXPECT_EQ(PullChart(kAddonRepo, "db", "", HomePath("tmp")), HomePath("tmp/db-1.10.0.tgz"));

  AddRepo({.name = kPlatformRepo, .url = files.Url()});
  EXPECT_THAT(GetChartVersions("db"), ElementsAre(SemVer(1, 10, 0), SemVer(1, 2, 0)));
  EXPECT_THAT(GetChartVersions("other"), IsEmpty());
  // Replaces the index while the server still offers the old charts, so the 1.0.0 found below can
  // come only from the cache.
  const std::string index =
      Write(".cache/helm/repository/dorvane-index.yaml",
            "{apiVersion: v1, entries: {db: [{name: db, version: newest}, {name: db, version: 1.0.0}]}}");
  std::ostringstream warnings;
  EXPECT_THAT(util::helm::GetChartVersions("db", warnings), ElementsAre(SemVer(1, 0, 0)));
  EXPECT_EQ(warnings.str(),
            fmt::format("Warning: skipping loading invalid entry for chart \"db\" \"newest\" from {}: "
                        "validation: chart.metadata.version \"newest\" is invalid\n",
                        index));
}

}  // namespace
}  // namespace quarx::util::helm
