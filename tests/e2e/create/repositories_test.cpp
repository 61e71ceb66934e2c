// Helm's repositories file, which several commands, and the user's own helm, may change at once.
#include <thread>

#include <sys/stat.h>

#include "lib/helm/repository.h"
#include "tests/e2e/create/fixture.h"
#include "tests/support/file_server.h"

namespace quarx {
namespace {

using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

constexpr char kSeed[] = "apiVersion: v1\nrepositories:\n- {name: seed, url: 'http://127.0.0.1:1/seed'}\n";

class RepositoriesTest : public ClusterTypeTest {
 protected:
  RepositoriesTest() {
    // Served late, as from far away, so that the commands' changes overlap.
    for (const char* folder : {"/platform/", "/addons/"}) {
      files.Handle(folder, [this, folder = std::string(folder)](const HttpRequest& request) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const std::string name = request.path.substr(folder.size());
        if (name == "index.yaml")
          return HttpResponse{.body = folder == "/addons/" ? AddonIndex() : "{apiVersion: v1, entries: {}}"};
        if (name == "db-cluster-1.0.0.tgz") return HttpResponse{.body = TestChart().Archive()};
        return HttpResponse{.status = 404};
      });
    }
    env["QUARX_HELM_REPO_URL"] = files.Url("/platform");
    Write(".config/helm/repositories.yaml", kSeed);
  }

  std::string AddonIndex() const {
    return fmt::format(
        "{{apiVersion: v1, entries: {{db-cluster: [{{name: db-cluster, version: 1.0.0, "
        "urls: [{}]}}]}}}}",
        files.Url("/addons/db-cluster-1.0.0.tgz"));
  }

  std::string RepositoriesPath() const { return HomePath(".config/helm/repositories.yaml"); }

  Strings Entries() const {
    Strings names;
    for (const auto& entry : helm::RepositoryFile::Load(RepositoriesPath()).repositories) {
      names.push_back(entry.name);
    }
    return names;
  }

  FileServer files;
};

constexpr char kListVersions[] = "dorvane list-versions";
constexpr char kRegister[] = "cluster register db --engine db --repo {}";

TEST_F(RepositoriesTest, TwoCommandsAtOnceKeepEachOthersEntry) {
  const std::string register_command = fmt::format(kRegister, files.Url("/addons"));
  constexpr int kRuns = 12;
  int losses = 0;
  for (int run = 0; run < kRuns; ++run) {
    Write(".config/helm/repositories.yaml", kSeed);
    const std::vector<ProgramResult> results = RunAtOnce(
        {InHome(BuiltProgram("quarx"), kListVersions), InHome(BuiltProgram("quarx"), register_command)},
        std::chrono::milliseconds(200));
    ASSERT_THAT(results[0], Succeeds());
    ASSERT_THAT(results[1], Succeeds("register successful"));
    if (Entries().size() != 3) ++losses;
  }
  EXPECT_EQ(losses, 0) << "of " << kRuns << " runs";
  EXPECT_THAT(Entries(), UnorderedElementsAre("seed", "dorvane", "dorvane-addons"));
}

// Another program that holds Helm's lock is waited for: quarx reads the file only once it is released, and
// downloads nothing before.
TEST_F(RepositoriesTest, AChangeWaitsForHelmsLock) {
  const std::string start = std::string(kSeed) + "- {name: dorvane, url: 'http://127.0.0.1:1/old'}\n";
  const std::pair<std::string, Strings> cases[] = {
      {kListVersions, {"seed", "dorvane", "other"}},
      {fmt::format(kRegister, files.Url("/addons")), {"seed", "dorvane", "other", "dorvane-addons"}},
      {"dorvane uninstall --auto-approve", {"seed", "other"}},
  };
  for (const auto& [command, entries] : cases) {
    SCOPED_TRACE(command);
    Write(".config/helm/repositories.yaml", start);
    std::optional<File> lock = LockFile(HomePath(".config/helm/repositories.lock"));
    const size_t requests = files.Paths().size();
    Process quarx(InHome(BuiltProgram("quarx"), command));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(files.Paths().size(), requests);
    EXPECT_EQ(ReadFile(RepositoriesPath()), start);
    Write(".config/helm/repositories.yaml", start + "- {name: other, url: 'http://127.0.0.1:1/other'}\n");
    lock.reset();
    EXPECT_THAT(quarx.Wait(), Succeeds());
    EXPECT_THAT(Entries(), UnorderedElementsAreArray(entries));
  }
}

// Where there is no entry to remove, an uninstall changes nothing, and so it neither takes Helm's lock, whose
// file it would make, nor fails where that file cannot be made, as in a folder that may not be written.
TEST_F(RepositoriesTest, AnUninstallWithNothingToRemoveTakesNoLock) {
  const std::string lock = HomePath(".config/helm/repositories.lock");
  ASSERT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
  EXPECT_EQ(Stat(lock).kind, FileKind::kMissing);
  // A lock that cannot be opened, even by a user whom permissions do not stop.
  MakeDirectories(lock);
  EXPECT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
  EXPECT_EQ(ReadFile(RepositoriesPath()), kSeed);
}

// The file may hold passwords, so a new one is the user's alone, as helm makes it. One that exists keeps its
// mode, and so does the folder.
TEST_F(RepositoriesTest, ANewFileIsTheOwnersAlone) {
  const std::pair<std::optional<mode_t>, mode_t> cases[] = {{std::nullopt, 0600}, {0644, 0644}, {0640, 0640}};
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before ? fmt::format("{:o}", *before) : "missing");
    RemoveAll(HomePath(".config/helm"));
    if (before) {
      Write(".config/helm/repositories.yaml", kSeed);
      ASSERT_EQ(chmod(RepositoriesPath().c_str(), *before), 0);
    }
    ASSERT_THAT(Quarx(kListVersions), Succeeds());
    EXPECT_EQ(Stat(RepositoriesPath()).permissions, after);
  }
}

}  // namespace
}  // namespace quarx
